// The help's worker thread, its keys, its texts and the demonstration.
#include "app/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <utility>

#include "frame/text_fill.h"
#include "lang/language.h"
#include "lang/plural.h"
#include "solver/search.h"

SolutionSearch::SolutionSearch(std::filesystem::path cacheFolder, QObject* parent)
    : QObject(parent), cacheFolder_(std::move(cacheFolder)) {
  worker_ = QThread::create([this, closing = closing_.get_token()] { work(closing); });
  // A player's machine is not to be slowed by it: it runs when nothing else
  // wants the processor.
  worker_->start(QThread::IdlePriority);
}

SolutionSearch::~SolutionSearch() {
  // The search and the table build look at their stop every few thousand
  // steps: the wait is short.
  {
    std::lock_guard guard(lock_);
    closing_.request_stop();
    running_.request_stop();
  }
  wake_.notify_all();
  worker_->wait();
  delete worker_;
}

void SolutionSearch::newGame(const solver::Board& board) {
  shortest_.reset();
  firstTiles_.clear();
  firstBoard_ = board;
  answer_ = nullptr;
  firstId_ = ++lastId_;
  submit({board, firstId_, true});
}

void SolutionSearch::solutionFrom(const solver::Board& board, Answer then) {
  answer_ = std::move(then);
  if (board == firstBoard_) {
    // The search of the game's first board answers this too.
    askedId_ = firstId_;
    if (shortest_)
      QMetaObject::invokeMethod(
          this, [this, id = firstId_] { deliver(id, false, firstTiles_); }, Qt::QueuedConnection);
    return;
  }
  // The first board's search, if still under way, gives way to this one
  // and is not taken up again.
  if (!shortest_) firstBoard_ = {};
  askedId_ = ++lastId_;
  submit({board, askedId_, false});
}

void SolutionSearch::cancel() { answer_ = nullptr; }

void SolutionSearch::submit(Job job) {
  {
    std::lock_guard guard(lock_);
    pending_ = job;
    running_.request_stop();
  }
  wake_.notify_all();
}

void SolutionSearch::work(std::stop_token closing) {
  while (true) {
    Job job;
    std::stop_token stop;
    {
      std::unique_lock guard(lock_);
      if (!wake_.wait(guard, closing, [this] { return pending_.has_value(); })) return;
      job = *std::exchange(pending_, std::nullopt);
      running_ = std::stop_source();
      stop = running_.get_token();
    }
    // Only the end of the window stops the tables' build: any request
    // after this one needs them as well.
    if (!tables_) tables_ = solver::loadOrBuildTables(cacheFolder_, closing);
    if (!tables_) return;
    if (!solver::isSolvable(job.board)) continue;
    auto solution = solver::solve(*tables_, job.board, stop);
    if (!solution) continue;
    QMetaObject::invokeMethod(
        this,
        [this, id = job.id, first = job.first, tiles = std::move(solution->tiles)]() mutable {
          deliver(id, first, std::move(tiles));
        },
        Qt::QueuedConnection);
  }
}

void SolutionSearch::deliver(unsigned id, bool first, std::vector<int> tiles) {
  if (first && id == firstId_) {
    shortest_ = int(tiles.size());
    firstTiles_ = tiles;
  }
  if (id == askedId_ && answer_) std::exchange(answer_, nullptr)(tiles);
}

// --- The help the player sees ------------------------------------------------

namespace {

// About four slides a second.
constexpr int demonstrationStepMs = 250;
// How long the hinted tile is drawn in the hint's colour.
constexpr int hintLightMs = 1500;

}  // namespace

PlayerHelp::PlayerHelp(std::filesystem::path cacheFolder, Window window, bool enabled, QObject* parent)
    : QObject(parent),
      window_(std::move(window)),
      enabled_(enabled),
      search_(std::move(cacheFolder)),
      texts_{builtInText(lang::MovesText),    builtInText(lang::SolvedInText), builtInText(lang::ShortestText),
             builtInText(lang::HintText),     builtInText(lang::HelpedText),   builtInText(lang::SearchingText),
             builtInText(lang::BuiltInLocale)} {
  timer_.setInterval(demonstrationStepMs);
  connect(&timer_, &QTimer::timeout, this, &PlayerHelp::step);
}

void PlayerHelp::addTextTargets(TextTargets& targets) {
  for (auto [target, text] : {std::pair{"help.moves", &texts_.moves}, std::pair{"help.solvedIn", &texts_.solvedIn},
                              std::pair{"help.shortest", &texts_.shortest}, std::pair{"help.hint", &texts_.hint},
                              std::pair{"help.helped", &texts_.helped}, std::pair{"help.searching", &texts_.searching},
                              std::pair{"help.locale", &texts_.locale}})
    targets[target] = [text](const QString& value) { *text = value; };
}

bool PlayerHelp::keyPressed(const QKeyEvent* event) {
  if (demonstrating()) {
    stop();
    return true;
  }
  if (event->key() == HintKey) {
    hint();
    return true;
  }
  if (event->key() == DemonstrationKey) {
    demonstrate();
    return true;
  }
  return false;
}

void PlayerHelp::newGame(const solver::Board& board) {
  stop();
  used_ = false;
  if (enabled_) search_.newGame(board);
}

void PlayerHelp::stop() {
  if (timer_.isActive()) {
    timer_.stop();
    qApp->removeEventFilter(this);
  }
  search_.cancel();
}

void PlayerHelp::hint() {
  withSolution([this](const std::vector<int>& tiles) {
    const int tile = tiles.front();
    if (lit_) window_.light(lit_, false);
    lit_ = tile;
    window_.light(tile, true);
    // Only the last hint's light goes out with its timer: the same tile,
    // hinted again a few slides later, keeps its own full time.
    QTimer::singleShot(hintLightMs, this, [this, tile, light = ++lights_] {
      if (lit_ != tile || lights_ != light) return;
      window_.light(tile, false);
      lit_ = 0;
    });
    say(tile, fillIn(texts_.hint, {QString::number(tile), counted(int(tiles.size()))}));
  });
}

void PlayerHelp::demonstrate() {
  withSolution([this](const std::vector<int>& tiles) {
    demonstration_ = tiles;
    next_ = 0;
    // A click anywhere stops it, as any key does.
    qApp->installEventFilter(this);
    timer_.start();
  });
}

void PlayerHelp::withSolution(std::function<void(const std::vector<int>& tiles)> use) {
  if (!enabled_ || !window_.playing()) return;
  const solver::Board board = window_.board();
  if (board == solver::goalBoard()) return;
  used_ = true;
  const unsigned searching = saySearching();
  search_.solutionFrom(board, [this, board, searching, use = std::move(use)](const std::vector<int>& tiles) {
    // The player may have moved meanwhile: a solution for another board is none.
    if (tiles.empty() || !window_.playing() || window_.board() != board) return unsaySearching(searching);
    use(tiles);
  });
}

void PlayerHelp::step() {
  if (next_ >= demonstration_.size() || !window_.playing()) {
    stop();
    return;
  }
  const int tile = demonstration_[next_++];
  if (next_ == demonstration_.size()) stop();  // the last slide solves: the next game follows it
  window_.click(tile);
}

bool PlayerHelp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) stop();
  return QObject::eventFilter(watched, event);
}

QString PlayerHelp::counted(int moves) const {
  return QString::fromStdString(lang::countedText(texts_.moves.toStdString(), texts_.locale.toStdString(), moves));
}

QStringList PlayerHelp::solvedSentences(const SolveReport& solve) const {
  return QStringList{fillIn(texts_.solvedIn, {counted(solve.moves)})} + helpSentences(solve);
}

QStringList PlayerHelp::helpSentences(const SolveReport& solve) const {
  // The help's texts are whole sentences, each with its own full stop.
  QStringList sentences;
  if (solve.shortest) sentences << fillIn(texts_.shortest, {counted(*solve.shortest)});
  if (solve.helped) sentences << texts_.helped;
  return sentences;
}

void PlayerHelp::showInTurn(const QStringList& sentences) {
  const unsigned turn = ++shown_;
  for (qsizetype i = 0; i < sentences.size(); ++i)
    QTimer::singleShot(sentenceTime_ * i, this, [this, turn, text = sentences[i]] {
      if (shown_ == turn) window_.show(text);
    });
}

unsigned PlayerHelp::saySearching() {
  if (search_.shortest()) return 0;  // known at once: nothing to wait for
  say(0, texts_.searching);
  return shown_;
}

void PlayerHelp::unsaySearching(unsigned turn) {
  // Unless something newer has been shown since, "searching" is no longer true.
  if (turn != 0 && shown_ == turn && window_.showing() == texts_.searching) window_.show(QString());
}

void PlayerHelp::say(int tile, const QString& text) {
  ++shown_;
  window_.show(text);
  window_.tell(tile, text);
}

// The help the player sees: its keys, its texts, the hint, the
// demonstration and what stops them.
#include "app/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "frame/text_fill.h"
#include "lang/language.h"
#include "lang/plural.h"

namespace {

class SystemClock final : public HelpClock {
 public:
  void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> then) override {
    QTimer::singleShot(delay, context, std::move(then));
  }
  std::chrono::milliseconds now() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  }
};

}  // namespace

std::shared_ptr<HelpClock> systemHelpClock() { return std::make_shared<SystemClock>(); }

// The members are set in the order the header declares them: `times` is moved into times_ before
// clock_ is chosen, so the clock must be read from times_, not from the parameter.
PlayerHelp::PlayerHelp(std::filesystem::path cacheFolder, BoardView view, bool enabled, HelpTimes times,
                       QObject* parent)
    : QObject(parent),
      view_(std::move(view)),
      enabled_(enabled),
      times_(std::move(times)),
      clock_(times_.clock ? times_.clock : systemHelpClock()),
      search_(std::move(cacheFolder)),
      texts_{builtInText(lang::MovesText),    builtInText(lang::SolvedInText), builtInText(lang::ShortestText),
             builtInText(lang::HintText),     builtInText(lang::HelpedText),   builtInText(lang::SearchingText),
             builtInText(lang::BuiltInLocale)} {}

void PlayerHelp::addTextTargets(TextTargets& targets) {
  // Each target keeps a pointer into texts_, so the targets must not be called once this object
  // has gone.
  for (auto [target, text] : {std::pair{"help.moves", &texts_.moves}, std::pair{"help.solvedIn", &texts_.solvedIn},
                              std::pair{"help.shortest", &texts_.shortest}, std::pair{"help.hint", &texts_.hint},
                              std::pair{"help.helped", &texts_.helped}, std::pair{"help.searching", &texts_.searching},
                              std::pair{"help.locale", &texts_.locale}})
    targets[target] = [text](const QString& value) { *text = value; };
}

void PlayerHelp::startAfterFirstPaint(QWidget* window) {
  if (!enabled_ || search_.started()) return;
  firstPaintOf_ = window;
  qApp->installEventFilter(this);
}

// While a demonstration plays, its stop comes before the help's own keys: a second
// DemonstrationKey ends it and does not start another.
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

// Every slide takes the hint's words away, but the hinted tile stays lit until its timer or stop()
// puts it out.
void PlayerHelp::boardChanged() {
  takeBack(hintTurn_, hintShown_);
  if (!stepping_) dropRequest();  // the demonstration's own slide asked for nothing
}

void PlayerHelp::stop() {
  demonstrating_ = false;
  // A step already on the clock cannot be called back; it finds its number outdated and does
  // nothing.
  ++steps_;
  dropRequest();
  takeBack(hintTurn_, hintShown_);
  if (lit_) emit lightTile(std::exchange(lit_, 0), false);
}

void PlayerHelp::dropRequest() {
  // Raising requests_ voids an answer still to come, and raising waits_ voids the timed word that
  // a search is under way.
  ++requests_;
  ++waits_;
  waiting_ = false;
  search_.cancel();
  takeBack(searchingTurn_, texts_.searching);
}

void PlayerHelp::hint() {
  withSolution([this](const std::vector<int>& tiles) {
    // withSolution() hands over no empty list, so there is always a first tile.
    const int tile = tiles.front();
    if (lit_) emit lightTile(lit_, false);
    lit_ = tile;
    emit lightTile(tile, true);
    // Only the last hint's light goes out with its timer: the same tile,
    // hinted again a few slides later, keeps its own full time.
    clock_->after(times_.hintLight, this, [this, tile, light = ++lights_] {
      if (lit_ != tile || lights_ != light) return;
      emit lightTile(tile, false);
      lit_ = 0;
    });
    used_ = true;
    // The exact words are kept, since takeBack() clears the status bar only while it still shows
    // them.
    hintShown_ = fillIn(texts_.hint, {QString::number(tile), counted(int(tiles.size()))});
    hintTurn_ = say(tile, hintShown_);
  });
}

void PlayerHelp::demonstrate() {
  withSolution([this](const std::vector<int>& tiles) {
    demonstration_ = tiles;
    next_ = 0;
    demonstrating_ = true;
    // A click anywhere stops it, as any key does.
    qApp->installEventFilter(this);
    clock_->after(times_.demonstrationStep, this, [this, turn = ++steps_] {
      if (turn == steps_) step();
    });
  });
}

void PlayerHelp::withSolution(std::function<void(const std::vector<int>& tiles)> use) {
  if (!enabled_ || !view_.playing()) return;
  const solver::Board board = view_.tiles();
  if (board == solver::goalBoard()) return;
  search_.start();
  const unsigned request = ++requests_;
  // Keys pressed at 0, 100 and 200 ms arm one timer, and the word comes at 300 ms, not at 500.
  // Each key still makes a new request, so a hint followed by a demonstration gives only the
  // demonstration.
  const bool waitingAlready = std::exchange(waiting_, true);
  if (searchingTurn_ != 0) {
    searchingTurn_ = say(0, texts_.searching);  // asked again: still searching
  } else if (!waitingAlready && !search_.knows(board)) {
    // Counted from the first of the keys pressed while the player waits.
    clock_->after(times_.searchingAfter, this, [this, wait = waits_] {
      if (wait == waits_ && waiting_) searchingTurn_ = say(0, texts_.searching);
    });
  }
  search_.solutionFrom(board, [this, board, request, use = std::move(use)](const std::vector<int>& tiles) {
    // This check comes first: an outdated answer must not end the wait of the request that
    // replaced it.
    if (request != requests_) return;
    waiting_ = false;
    ++waits_;
    // Taken back before the answer is judged, so that the word goes even when no solution came or
    // the board has changed.
    takeBack(searchingTurn_, texts_.searching);
    // The player may have moved meanwhile: a solution for another board is none.
    if (tiles.empty() || !view_.playing() || view_.tiles() != board) return;
    use(tiles);
  });
}

void PlayerHelp::step() {
  if (!demonstrating_ || next_ >= demonstration_.size() || !view_.playing()) {
    stop();
    return;
  }
  const int tile = demonstration_[next_++];
  // Set before the slide, so that whatever handles slideTile, a solve included, already finds the
  // game helped.
  used_ = true;
  if (next_ == demonstration_.size()) {
    stop();  // the last slide solves: the next game follows it
  } else {
    // Armed before the slide: should its handler call stop(), steps_ moves on and this timer does
    // nothing. With three tiles, the first two steps arm a timer and the third ends the
    // demonstration.
    clock_->after(times_.demonstrationStep, this, [this, turn = steps_] {
      if (turn == steps_) step();
    });
  }
  // boardChanged(), called from within the signal, must find this set, or it would drop a request
  // as for a player's move.
  stepping_ = true;
  emit slideTile(tile);
  stepping_ = false;
}

bool PlayerHelp::eventFilter(QObject* watched, QEvent* event) {
  if (firstPaintOf_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == firstPaintOf_) {
    firstPaintOf_ = nullptr;
    // Once this frame is painted and on its way to the screen.
    QMetaObject::invokeMethod(
        this, [this] { search_.start(); }, Qt::QueuedConnection);
  }
  // The click is not swallowed: it stops the demonstration and still reaches its widget.
  if (demonstrating_ && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) stop();
  // One filter serves both the first paint and the demonstration, and goes only when neither needs
  // it.
  if (!firstPaintOf_ && !demonstrating_) qApp->removeEventFilter(this);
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
  // Counted even for an empty list, which so ends an earlier turn of sentences.
  const unsigned turn = ++shown_;
  if (sentences.isEmpty()) return;
  emit showStatus(sentences.front());
  // All timers start now, each with a longer delay: at 2500 ms a sentence, the second shows at
  // 2500 and the third at 5000.
  for (qsizetype i = 1; i < sentences.size(); ++i)
    clock_->after(times_.sentence * i, this, [this, turn, text = sentences[i]] {
      if (shown_ == turn) emit showStatus(text);
    });
}

void PlayerHelp::takeBack(unsigned& turn, const QString& text) {
  // The turn is reset whatever the outcome. Zero means no message, and shown_ is zero too before
  // the first one, hence its own check. The text is compared as well, because a message shown by
  // others does not raise shown_.
  if (std::exchange(turn, 0) == shown_ && shown_ != 0 && view_.statusShown() == text) emit showStatus(QString());
}

unsigned PlayerHelp::say(int tile, const QString& text) {
  ++shown_;
  emit showStatus(text);
  emit tellReader(tile, text);
  return shown_;
}

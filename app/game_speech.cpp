// What the main window tells a screen reader.
#include "app/game_speech.h"

#include <QAccessibleWidget>
#include <QTimer>
#include <QApplication>
#include <QGuiApplication>
#include <utility>

#include "frame/accessible_factory.h"
#include "frame/announce.h"
#include "frame/boardpanel.h"
#include "frame/text_fill.h"
#include "lang/language.h"

namespace {

// The main window is a window to a screen reader, which reads its title
// as such; a plain widget would be a filler.
class MainWindowAccessible : public QAccessibleWidget {
 public:
  explicit MainWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

  // Qt tells the window's activation each time its focus goes or comes,
  // and the platform gives the reader the focused child of an active
  // window. As a dialog opens, the focus has gone to it before Qt counts
  // the window inactive: the window is active only while it has the focus.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.active = state.active && QGuiApplication::focusWindow() == widget()->windowHandle();
    return state;
  }
  // Only what has the focus now: coming back from a dialog, the board is
  // the window's focus widget before it has the focus, and its focus
  // event follows.
  QAccessibleInterface* focusChild() const override {
    const QWidget* focused = QApplication::focusWidget();
    if (QuietFocus::holds(widget()) || !focused || !widget()->isAncestorOf(focused)) return nullptr;
    return QAccessibleWidget::focusChild();
  }
};

QAccessibleInterface* mainWindowInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("TfrmMain")) return nullptr;
  auto* window = qobject_cast<QWidget*>(object);
  return window ? new MainWindowAccessible(window) : nullptr;
}

// A tile's number takes a reader well under a second to say.
constexpr qint64 demonstratedSlideMs = 1000;
// A reader has come to what was told long before this; the words it queued
// are its own.
constexpr int solveToldMs = 1000;

}  // namespace

GameSpeech::GameSpeech(BoardPanel* board, BevelPanel* counter, std::function<qint64()> clock)
    : board_(board),
      counter_(counter),
      clock_(std::move(clock)),
      texts_{builtInText(lang::TileHomeText), builtInText(lang::TileAwayText), builtInText(lang::SlidText),
             builtInText(lang::LeftText),     builtInText(lang::RightText),    builtInText(lang::UpText),
             builtInText(lang::DownText),     builtInText(lang::NotMovedText), builtInText(lang::SolvedText),
             builtInText(lang::NewGameText),  builtInText(lang::CounterText)} {
  installAccessibleFactory(mainWindowInterface);
  board_->setCellText(builtInText(lang::CellText));
  board_->setEmptyCellText(builtInText(lang::EmptyCellText));
  counter_->setAccessibleRole(QAccessible::StaticText);
}

void GameSpeech::addTextTargets(TextTargets& targets) {
  targets["ParentPanel.cell"] = [this](const QString& cell) { board_->setCellText(cell); };
  targets["ParentPanel.empty"] = [this](const QString& cell) { board_->setEmptyCellText(cell); };
  for (auto [target, spoken] :
       {std::pair{"tile.home", &texts_.home}, std::pair{"tile.away", &texts_.away}, std::pair{"slid", &texts_.slid},
        std::pair{"left", &texts_.left}, std::pair{"right", &texts_.right}, std::pair{"up", &texts_.up},
        std::pair{"down", &texts_.down}, std::pair{"notMoved", &texts_.notMoved}, std::pair{"solved", &texts_.solved},
        std::pair{"newGame", &texts_.newGame}, std::pair{"counter", &texts_.counter}})
    targets[target] = [spoken](const QString& value) { *spoken = value; };
}

void GameSpeech::countChanged(std::int32_t moves) {
  const QString counter = speakable(fillIn(texts_.counter, {QString::number(moves)}));
  // Qt tells a reader of a new name itself: an unchanged one is not set again.
  if (counter_->accessibleName() != counter) counter_->setAccessibleName(counter);
  board_->setStatus(counter);
}

void GameSpeech::describePlace(BevelPanel* tile, bool home) {
  // The cell holding the tile tells this, when the reader comes to it.
  board_->setPanelDescription(tile, home ? texts_.home : texts_.away);
}

void GameSpeech::tellSlide(BevelPanel* tile, BevelPanel* hole, std::int32_t moves, const QString& solve) {
  demonstrationTold_ = false;
  const BoardPanel::Cell to = board_->cellOf(tile), from = board_->cellOf(hole);
  const QString& way = to.column < from.column   ? texts_.left
                       : to.column > from.column ? texts_.right
                       : to.row < from.row       ? texts_.up
                                                 : texts_.down;
  tellOrKeep(fillIn(texts_.slid, {tile->caption(), way, QString::number(moves)}), solve, {tile, hole});
}

void GameSpeech::tellNotMoved(BevelPanel* tile, std::int32_t moves, const QString& solve) {
  demonstrationTold_ = false;
  // The empty cell's key, or any other: only the solve it found is told.
  const QString told =
      tile ? sentences(fillIn(texts_.notMoved, {tile->caption()}), fillIn(texts_.counter, {QString::number(moves)}))
           : QString();
  tellOrKeep(told, solve, {});
}

void GameSpeech::tellOrKeep(const QString& told, const QString& solve, std::initializer_list<const QWidget*> changed) {
  if (solve.isEmpty()) {
    board_->tell(told, changed);
    return;
  }
  // The next shuffle follows at once, and a reader that finds two focus
  // events waiting speaks the later alone: the move and the solve are told
  // with the new game, the move first, as every move is, and in no words of
  // a cell, which the new board changes.
  toldWithNewGame_ = sentences(told, solve);
  board_->tell(QString(), changed);
}

void GameSpeech::tellDemonstrated(BevelPanel* tile, BevelPanel* hole) {
  // Four slides a second is more than a reader can say: what it has not
  // said yet would follow the demonstration long after it ended.
  const qint64 now = clock_();
  if (demonstrationTold_ && now - demonstratedAt_ < demonstratedSlideMs) {
    board_->tell(QString(), {tile, hole});  // the cells change, and nothing is said
    return;
  }
  demonstrationTold_ = true;
  demonstratedAt_ = now;
  board_->tell(tile->caption(), {tile, hole}, true);
}

QString GameSpeech::solvedText(const SolveReport& solve, const QStringList& helpSentences) const {
  QString text = fillIn(texts_.solved, {QString::number(solve.moves)});
  for (const QString& sentence : helpSentences) text = sentences(text, sentence);
  return speakable(text);
}

void GameSpeech::alertSolved() {
  QAccessibleEvent alert(board_, QAccessible::Alert);
  announce(alert);
}

void GameSpeech::newGameStarting() { board_->note(QString()); }

void GameSpeech::newGameReady() {
  // With the count, so that the cell asked for again says the game's state.
  const QString game = sentences(texts_.newGame, counter_->accessibleName());
  const QString solve = std::exchange(toldWithNewGame_, QString());
  board_->tellAllChanged(sentences(solve, game));
  // Away from the board (New pressed by Space), the reader stays where the
  // focus is, and no focus event tells the game. A text value change of
  // the board goes out as a notification through UI Automation, which a
  // reader speaks where it is; AT-SPI passes a value change on only for an
  // object with a value, which the board has not.
  if (!board_->hasFocus()) {
    QAccessibleValueChangeEvent notice(board_, board_->told());
    announce(notice);
  }
  if (solve.isEmpty()) return;
  // Once the reader has had it, the solve is over: the new board, asked
  // for again, says only what is true of it.
  QTimer::singleShot(solveToldMs, board_, [board = board_, told = board_->told(), game] {
    if (board->told() == told) board->amend(game);
  });
}

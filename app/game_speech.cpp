// What the main window tells a screen reader.
#include "app/game_speech.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QGuiApplication>
#include <utility>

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

}  // namespace

GameSpeech::GameSpeech(BoardPanel* board, BevelPanel* counter)
    : board_(board), counter_(counter), texts_{builtInText(lang::TileHomeText), builtInText(lang::TileAwayText),
                                               builtInText(lang::MovedText),    builtInText(lang::NotMovedText),
                                               builtInText(lang::SolvedText),   builtInText(lang::NewGameText),
                                               builtInText(lang::CounterText)} {
  static const bool factoryInstalled = (QAccessible::installFactory(mainWindowInterface), true);
  (void)factoryInstalled;
  board_->setCellText(builtInText(lang::CellText));
  board_->setEmptyCellText(builtInText(lang::EmptyCellText));
  counter_->setAccessibleRole(QAccessible::StaticText);
}

void GameSpeech::addTextTargets(TextTargets& targets) {
  targets["ParentPanel.cell"] = [this](const QString& cell) { board_->setCellText(cell); };
  targets["ParentPanel.empty"] = [this](const QString& cell) { board_->setEmptyCellText(cell); };
  for (auto [target, spoken] :
       {std::pair{"tile.home", &texts_.home}, std::pair{"tile.away", &texts_.away}, std::pair{"moved", &texts_.moved},
        std::pair{"notMoved", &texts_.notMoved}, std::pair{"solved", &texts_.solved},
        std::pair{"newGame", &texts_.newGame}, std::pair{"counter", &texts_.counter}})
    targets[target] = [spoken](const QString& value) { *spoken = value; };
}

void GameSpeech::showCount(std::int32_t moves) {
  const QString count = QString::number(moves);
  counter_->setCaption(count);
  const QString counter = fillIn(texts_.counter, {count});
  counter_->setAccessibleName(counter);
  board_->setStatus(counter);
}

void GameSpeech::describePlace(BevelPanel* tile, bool home) {
  // The cell holding the tile tells this; the board announces it with the move.
  board_->setPanelDescription(tile, home ? texts_.home : texts_.away);
}

QString GameSpeech::solvedText(std::int32_t moves) const { return fillIn(texts_.solved, {QString::number(moves)}); }

void GameSpeech::tellMove(BevelPanel* sender, BevelPanel* hole, bool moved, std::int32_t moves, bool solved,
                          bool nameEntry, const QString& solveNote) {
  QString told;
  if (sender != hole) {  // a key that is no tile's has nothing of its own to tell
    if (moved) {
      board_->cellsChanged({sender, hole});
      const BoardPanel::Cell cell = board_->cellOf(sender);
      told = fillIn(texts_.moved, {sender->caption(), QString::number(cell.row + 1), QString::number(cell.column + 1),
                                   QString::number(moves)});
    } else {
      // With the count, which the reading place tells on demand.
      told = sentences(fillIn(texts_.notMoved, {sender->caption()}), counter_->accessibleName());
    }
  }
  // The solve is told with the move that made it: a screen reader speaks
  // one text per cell it is taken to.
  if (solved) {
    const QString solve = sentences(solvedText(moves), solveNote);
    if (!nameEntry) {
      // No window opens, and the next shuffle follows at once: a screen
      // reader reads the cell only when it comes to the event, and would
      // find the new board. The solve is told with the new game instead,
      // without the last move's cell, which the new board has changed.
      toldWithNewGame_ = solve;
      return;
    }
    told = sentences(told, solve);
  }
  if (!told.isEmpty()) board_->tellAt(sender, told);
}

void GameSpeech::alertSolved() {
  QAccessibleEvent alert(board_, QAccessible::Alert);
  announce(alert);
}

void GameSpeech::newGameStarting() { board_->tell(QString()); }

void GameSpeech::newGameReady(BevelPanel* hole) {
  // Said at the empty cell, the place a player starts from.
  // With the count, so that the cell asked for again says the game's state.
  const QString told =
      sentences(std::exchange(toldWithNewGame_, QString()), sentences(texts_.newGame, counter_->accessibleName()));
  board_->tellAllChangedAt(hole, told);
  // Away from the board (New pressed by Space), the reader stays where the
  // focus is, and no focus event tells the game. A text value change of
  // the board goes out as a notification through UI Automation, which a
  // reader speaks where it is; AT-SPI passes a value change on only for an
  // object with a value, which the board has not.
  if (!board_->hasFocus()) {
    QAccessibleValueChangeEvent notice(board_, told);
    announce(notice);
  }
}

// What the main window tells a screen reader.
#include "app/game_speech.h"

#include <QAccessibleWidget>
#include <utility>

#include "frame/announce.h"
#include "frame/boardpanel.h"
#include "lang/language.h"

namespace {

// The main window is a window to a screen reader, which reads its title
// as such; a plain widget would be a filler.
QAccessibleInterface* mainWindowInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("TfrmMain")) return nullptr;
  auto* window = qobject_cast<QWidget*>(object);
  return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

// The row and column (from 1) of the cell where `panel` stands.
std::pair<int, int> cellOf(const BoardPanel& board, const QWidget* panel) {
  for (int row = 0; row < board.rows(); ++row)
    for (int column = 0; column < board.columns(); ++column)
      if (board.cellRect(row, column).topLeft() == panel->pos()) return {row + 1, column + 1};
  return {0, 0};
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
  const QString& place = home ? texts_.home : texts_.away;
  if (tile->accessibleDescription() != place) tile->setAccessibleDescription(place);
}

QString GameSpeech::solvedText(std::int32_t moves) const { return fillIn(texts_.solved, {QString::number(moves)}); }

void GameSpeech::tellMove(BevelPanel* sender, BevelPanel* hole, bool moved, std::int32_t moves, bool solved,
                          bool nameEntry, const QString& solveNote) {
  QString told;
  if (sender != hole) {  // a key that is no tile's has nothing of its own to tell
    if (moved) {
      board_->cellsChanged({sender, hole});
      const auto [row, column] = cellOf(*board_, sender);
      told = fillIn(texts_.moved,
                    {sender->caption(), QString::number(row), QString::number(column), QString::number(moves)});
    } else {
      // With the count, which the reading place tells on demand.
      told = sentences(fillIn(texts_.notMoved, {sender->caption()}), counter_->accessibleName());
    }
  }
  // The solve is told with the move that made it: a screen reader speaks
  // one text per cell it is taken to.
  if (solved) {
    told = sentences(told, sentences(solvedText(moves), solveNote));
    if (!nameEntry) {
      // No window opens, and the next shuffle follows at once: a screen
      // reader reads the cell only when it comes to the event, and would
      // find the new board. The solve is told with the new game instead.
      board_->note(told);
      toldWithNewGame_ = told;
      return;
    }
  }
  if (!told.isEmpty()) board_->tellAt(sender, told);
}

void GameSpeech::alertSolved() {
  QAccessibleEvent alert(board_, QAccessible::Alert);
  announce(alert);
}

void GameSpeech::newGameStarting() { board_->tell(QString()); }

void GameSpeech::newGameReady(BevelPanel* hole) {
  board_->allCellsChanged();
  // Said at the empty cell, the place a player starts from.
  board_->tellAt(hole, sentences(std::exchange(toldWithNewGame_, QString()), texts_.newGame));
}

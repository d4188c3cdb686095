// What the main window tells a screen reader: each move with its count, the
// solve and the new game, and the tiles' places, in the language applied
// last; and that the main window is a window.
#pragma once

#include <QString>
#include <cstdint>

#include "frame/window_texts.h"

class BevelPanel;
class BoardPanel;

class GameSpeech {
 public:
  // Speaks through `board`, whose cells it names; `counter` shows the
  // count and reads it.
  GameSpeech(BoardPanel* board, BevelPanel* counter);

  // The targets of the texts spoken: the board's "ParentPanel.cell" and
  // "ParentPanel.empty", "tile.home", "tile.away", "moved", "notMoved",
  // "solved", "newGame" and "counter".
  void addTextTargets(TextTargets& targets);

  // Shows `moves` in the counter, which a screen reader reads with it.
  void showCount(std::int32_t moves);
  // The tile's cell tells whether it stands on its home cell.
  void describePlace(BevelPanel* tile, bool home);
  // "Solved in N moves" as the language says it.
  QString solvedText(std::int32_t moves) const;

  // What a click in play did: `sender` moved into the empty cell `hole`,
  // or did not move. `solved` says the board is solved now; `nameEntry`
  // that a window asks for the name next; `solveNote` is told after the solve.
  void tellMove(BevelPanel* sender, BevelPanel* hole, bool moved, std::int32_t moves, bool solved, bool nameEntry,
                const QString& solveNote = {});
  // The board is solved: an alert, beside what the move told.
  void alertSolved();
  // A shuffle begins: what the last game told is over with it.
  void newGameStarting();
  // The shuffle is over: the new game is told at the empty cell `hole`.
  void newGameReady(BevelPanel* hole);

 private:
  BoardPanel* const board_;
  BevelPanel* const counter_;
  struct Texts {
    QString home, away, moved, notMoved, solved, newGame, counter;
  } texts_;
  QString toldWithNewGame_;  // a solve, told when the next shuffle has ended
};

// What the main window tells a screen reader: each move with its count, the
// solve and the new game, and the tiles' places, in the language applied
// last; and that the main window is a window.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "app/solve_report.h"
#include "frame/window_texts.h"

class BevelPanel;
class BoardPanel;
class QWidget;

class GameSpeech {
 public:
  // Speaks through `board`, whose cells it names; `counter` reads the count.
  // `clock` gives milliseconds on a steady clock, the one the demonstration
  // is paced on, by which its slides are told no faster than said.
  GameSpeech(BoardPanel* board, BevelPanel* counter, std::function<qint64()> clock);

  // The targets of the texts spoken: the board's "ParentPanel.cell" and
  // "ParentPanel.empty", "tile.home", "tile.away", "slid", "left", "right",
  // "up", "down", "notMoved", "solved", "newGame" and "counter".
  void addTextTargets(TextTargets& targets);

  // The count of moves, as the counter reads it and the board's state says it.
  void countChanged(std::int32_t moves);
  // The tile's cell tells whether it stands on its home cell.
  void describePlace(BevelPanel* tile, bool home);

  // A move in play: `tile` slid into the empty cell, and `hole`, the empty
  // cell, stands where the tile stood. Told first and briefly: the tile,
  // which way it went and the count; then `solve`, when the move solved the
  // board and no window follows to say it.
  void tellSlide(BevelPanel* tile, BevelPanel* hole, std::int32_t moves, const QString& solve = {});
  // A tile's key that slid nothing: the tile is not beside the empty cell.
  void tellNotMoved(BevelPanel* tile, std::int32_t moves, const QString& solve = {});
  // The demonstration slid `tile`: its number alone, and only once what was
  // told of the slide before has had its time to be said.
  void tellDemonstrated(BevelPanel* tile, BevelPanel* hole);

  // The solve as a reader is told it; `helpSentences` are the help's own
  // (the shortest solution, a helped game's).
  QString solvedText(const SolveReport& solve, const QStringList& helpSentences) const;
  // The board is solved: an alert, beside what the move told.
  void alertSolved();
  // A shuffle begins: what the last game told is over with it.
  void newGameStarting();
  // The shuffle is over: the new game is told, every cell having changed.
  void newGameReady();

 private:
  BoardPanel* const board_;
  BevelPanel* const counter_;
  std::function<qint64()> clock_;
  struct Texts {
    QString home, away, slid, left, right, up, down, notMoved, solved, newGame, counter;
  } texts_;
  void tellOrKeep(const QString& told, const QString& solve, std::initializer_list<const QWidget*> changed);

  QString toldWithNewGame_;    // a move that solved, told when the next shuffle has ended
  qint64 demonstratedAt_ = 0;  // when the demonstration's last slide told was told
  bool demonstrationTold_ = false;
};

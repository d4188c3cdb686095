// The help a stuck player asks for: the shortest solution of the game's
// first board, told at the solve; a hint (the tile a shortest solution
// slides next); a demonstration that plays one to the end. A game helped
// enters no record.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/help_clock.h"
#include "app/solution_search.h"
#include "app/solve_report.h"
#include "frame/window_texts.h"
#include "solver/board.h"

class QKeyEvent;
class QWidget;

// The hint and demonstration keys, the texts of the help and the fairness
// of records. It reads the board through what the main window lends it and
// tells the window what to do through its signals.
class PlayerHelp : public QObject {
  Q_OBJECT

 public:
  static constexpr int HintKey = Qt::Key_F2;
  static constexpr int DemonstrationKey = Qt::Key_F3;

  // What the help reads of the main window.
  struct BoardView {
    std::function<solver::Board()> tiles;  // the tiles as they stand
    std::function<bool()> playing;         // a game is under way (no shuffle)
    std::function<QString()> statusShown;  // what the status bar shows now
  };
  // When not `enabled`, nothing is searched and the keys do nothing.
  PlayerHelp(std::filesystem::path cacheFolder, BoardView view, bool enabled = true, HelpTimes times = {},
             QObject* parent = nullptr);

  // The targets of the help's texts: "help.moves" (the counted word, its
  // plural forms separated by '|'), "help.solvedIn", "help.shortest",
  // "help.hint", "help.helped", "help.searching" and "help.locale".
  void addTextTargets(TextTargets& targets);

  // The search begins once `window` has painted for the first time, so
  // that its tables do not slow the first frame; a request begins it earlier.
  void startAfterFirstPaint(QWidget* window);

  // A key pressed in the main window: the hint or demonstration key, or
  // any key while a demonstration plays, which stops it. True when the key
  // was the help's and does nothing else.
  bool keyPressed(const QKeyEvent* event);
  // A shuffle has ended on `board`: a new game, not helped yet.
  void newGame(const solver::Board& board);
  // A tile slid in the game: an answer for the board before is none, its
  // search stops, and the hint it showed goes from the status bar.
  void boardChanged();
  // Stops a demonstration, drops a pending hint and what the help shows
  // of the board (New).
  void stop();

  void hint();
  void demonstrate();
  bool demonstrating() const { return demonstrating_; }
  // Whether a hint was shown or the demonstration slid a tile in this game.
  bool used() const { return used_; }
  // What the status bar shows of the solve: "Solved in 87 moves.", then the
  // help's sentences.
  QStringList solvedSentences(const SolveReport& solve) const;
  // The help's sentences of the solve: "The shortest solution is 52 moves."
  // (once known) and, for a helped game, that it enters no record.
  QStringList helpSentences(const SolveReport& solve) const;
  // Shows the sentences in the status bar one after the other, the first at
  // once and each for its time (HelpTimes), as the bar holds about one; the
  // last stays. Anything the help shows later ends the turn.
  void showInTurn(const QStringList& sentences);
  // The shortest solution's length of the game's first board, once known.
  std::optional<int> shortest() const { return search_.shortest(); }
  // The search behind the help.
  const SolutionSearch& search() const { return search_; }

 signals:
  // Slide `tile` as if the player clicked it (the demonstration).
  void slideTile(int tile);
  // Draw `tile` in the hint's colour, or as it was before.
  void lightTile(int tile, bool lit);
  // Show `text` in the status bar; an empty one clears it.
  void showStatus(const QString& text);
  // Tell a screen reader `text` at the cell of `tile` (0: the empty cell).
  void tellReader(int tile, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString counted(int moves) const;
  // In the status bar and to the screen reader, at the tile; returns the
  // turn of that message.
  unsigned say(int tile, const QString& text);
  // Takes back the message of `turn` from the status bar, unless something
  // else has been shown since.
  void takeBack(unsigned& turn, const QString& text);
  // Hands `use` a shortest solution from the board as it stands, once one
  // is known, unless the player moved meanwhile; says that it is searched
  // for when it is not known in a moment.
  void withSolution(std::function<void(const std::vector<int>& tiles)> use);
  // The request waiting for its answer is dropped, and its search stopped.
  void dropRequest();
  void step();

  BoardView view_;
  const bool enabled_;
  const HelpTimes times_;
  const std::shared_ptr<HelpClock> clock_;
  SolutionSearch search_;
  QWidget* firstPaintOf_ = nullptr;  // the window whose first paint starts the search
  std::vector<int> demonstration_;
  std::size_t next_ = 0;
  bool demonstrating_ = false;
  bool stepping_ = false;       // the demonstration's own slide is under way
  unsigned steps_ = 0;          // counts the demonstrations: an older one's steps do nothing
  int lit_ = 0;                 // the tile drawn in the hint's colour, 0 for none
  unsigned lights_ = 0;         // counts the hints' lights: a newer one outlives the older's timer
  unsigned shown_ = 0;          // counts what the help showed: a newer message ends a turn of sentences
  unsigned requests_ = 0;       // counts the requests: only the last one's answer and word count
  bool waiting_ = false;        // the last request waits for its answer
  unsigned waits_ = 0;          // counts the player's waits: an older one's word of a search does nothing
  unsigned searchingTurn_ = 0;  // the turn of "searching" in the status bar, 0 for none
  unsigned hintTurn_ = 0;       // the turn of the hint in the status bar, 0 for none
  QString hintShown_;
  bool used_ = false;
  struct Texts {
    QString moves, solvedIn, shortest, hint, helped, searching, locale;
  } texts_;
};

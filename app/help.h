// The help a stuck player asks for: the shortest solution of the game's
// first board, told at the solve; a hint (the tile a shortest solution
// slides next); a demonstration that plays one to the end. A game helped
// enters no record.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "app/solve_report.h"
#include "frame/window_texts.h"
#include "solver/board.h"
#include "solver/tables.h"

class QKeyEvent;
class QThread;

// Shortest solutions searched in one worker thread at the lowest priority;
// the window never waits for it, and a new request or the end of this
// object stops the one under way at once, a build of the tables included.
class SolutionSearch : public QObject {
  Q_OBJECT

 public:
  // The solver's tables are read from, or built into, `cacheFolder`.
  explicit SolutionSearch(std::filesystem::path cacheFolder, QObject* parent = nullptr);
  ~SolutionSearch() override;

  // A new game starts from `board`: its shortest solution is searched, and
  // whatever was asked before is dropped.
  void newGame(const solver::Board& board);
  // The length of a shortest solution of the game's first board, once known.
  std::optional<int> shortest() const { return shortest_; }

  // A shortest solution from `board`, handed to `then` on this object's
  // thread when it is found. Replaces a request not yet answered.
  using Answer = std::function<void(const std::vector<int>& tiles)>;
  void solutionFrom(const solver::Board& board, Answer then);
  // Drops the request waiting for its answer.
  void cancel();

 private:
  struct Job {
    solver::Board board{};
    unsigned id = 0;
    bool first = false;  // the game's first board
  };
  void submit(Job job);
  void work(std::stop_token closing);
  void deliver(unsigned id, bool first, std::vector<int> tiles);

  const std::filesystem::path cacheFolder_;
  // Shared with the worker, under the lock.
  std::mutex lock_;
  std::condition_variable_any wake_;
  std::optional<Job> pending_;
  std::stop_source running_;  // stops the search of the job under way
  // The worker's own.
  std::optional<solver::Tables> tables_;
  // This thread's.
  std::stop_source closing_;
  QThread* worker_ = nullptr;
  unsigned lastId_ = 0, firstId_ = 0, askedId_ = 0;
  solver::Board firstBoard_{};
  std::vector<int> firstTiles_;
  std::optional<int> shortest_;
  Answer answer_;
};

// The hint and demonstration keys, the texts of the help and the fairness
// of records, over what the main window lends it.
class PlayerHelp : public QObject {
  Q_OBJECT

 public:
  static constexpr int HintKey = Qt::Key_F2;
  static constexpr int DemonstrationKey = Qt::Key_F3;

  // What the help uses of the main window.
  struct Window {
    std::function<solver::Board()> board;                // the tiles as they stand
    std::function<bool()> playing;                       // a game is under way (no shuffle)
    std::function<void(int tile)> click;                 // as if the player clicked the tile
    std::function<void(int tile, bool lit)> light;       // draws the tile in the hint's colour, or as before
    std::function<void(const QString&)> show;            // in the status bar
    std::function<void(int tile, const QString&)> tell;  // the screen reader, at the tile (0: the empty cell)
    std::function<QString()> showing;                    // what the status bar shows now
  };
  // When not `enabled`, nothing is searched and the keys do nothing.
  PlayerHelp(std::filesystem::path cacheFolder, Window window, bool enabled = true, QObject* parent = nullptr);

  // The targets of the help's texts: "help.moves" (the counted word, its
  // plural forms separated by '|'), "help.solvedIn", "help.shortest",
  // "help.hint", "help.helped", "help.searching" and "help.locale".
  void addTextTargets(TextTargets& targets);

  // A key pressed in the main window: the hint or demonstration key, or
  // any key while a demonstration plays, which stops it. True when the key
  // was the help's and does nothing else.
  bool keyPressed(const QKeyEvent* event);
  // A shuffle has ended on `board`: a new game, not helped yet.
  void newGame(const solver::Board& board);
  // Stops a demonstration and drops a pending hint (a click, New).
  void stop();

  void hint();
  void demonstrate();
  bool demonstrating() const { return timer_.isActive(); }
  // Whether a hint or the demonstration was used in this game.
  bool used() const { return used_; }
  // What the status bar shows of the solve: "Solved in 87 moves.", then the
  // help's sentences.
  QStringList solvedSentences(const SolveReport& solve) const;
  // The help's sentences of the solve: "The shortest solution is 52 moves."
  // (once known) and, for a helped game, that it enters no record.
  QStringList helpSentences(const SolveReport& solve) const;
  // Shows the sentences in the status bar one after the other, as the bar
  // holds about one; the last stays.
  void showInTurn(const QStringList& sentences);
  // How long each of them is shown.
  void setSentenceTime(std::chrono::milliseconds time) { sentenceTime_ = time; }
  // The shortest solution's length of the game's first board, once known.
  std::optional<int> shortest() const { return search_.shortest(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString counted(int moves) const;
  // In the status bar and to the screen reader, at the tile.
  void say(int tile, const QString& text);
  // Says that the answer is being searched for, when it is not known at
  // once; returns the turn of that message (0: nothing said).
  unsigned saySearching();
  // Marks the game as helped and hands `use` a shortest solution from the
  // board as it stands, once one is known, unless the player moved meanwhile.
  void withSolution(std::function<void(const std::vector<int>& tiles)> use);
  // A search that was said to be under way ended in no help: its message goes.
  void unsaySearching(unsigned turn);
  void step();

  Window window_;
  const bool enabled_;
  SolutionSearch search_;
  QTimer timer_;
  std::vector<int> demonstration_;
  std::size_t next_ = 0;
  int lit_ = 0;          // the tile drawn in the hint's colour, 0 for none
  unsigned lights_ = 0;  // counts the hints' lights: a newer one outlives the older's timer
  std::chrono::milliseconds sentenceTime_{2500};
  unsigned shown_ = 0;  // counts what the help showed: a newer message ends a turn of sentences
  bool used_ = false;
  struct Texts {
    QString moves, solvedIn, shortest, hint, helped, searching, locale;
  } texts_;
};

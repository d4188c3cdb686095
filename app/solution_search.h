// Shortest solutions searched in one worker thread at the lowest priority,
// for the help: the game's first board, and the board a player asks about.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "solver/board.h"

// The window never waits for it: a request is answered through the event
// loop; a newer request, cancel() or the end of this object stops the
// search under way at once, and the end of this object the tables' build
// too. The worker begins with start(), so that nothing of it slows the
// window's first paint.
class SolutionSearch : public QObject {
  Q_OBJECT

 public:
  // The solver's tables are read from, or built into, `cacheFolder`.
  explicit SolutionSearch(std::filesystem::path cacheFolder, QObject* parent = nullptr);
  // Asks the worker to stop and never waits for one that is busy: it ends
  // on its own, at its next look at the stop, and answers no one.
  ~SolutionSearch() override;

  // The worker begins: it loads or builds the tables and takes the request
  // made so far. Until then requests wait. Once only; later calls do nothing.
  void start();
  bool started() const { return worker_ != nullptr; }

  // A new game starts from `board`: its shortest solution is searched, and
  // whatever was asked before is dropped.
  void newGame(const solver::Board& board);
  // The length of a shortest solution of the game's first board, once known.
  std::optional<int> shortest() const { return shortest_; }

  // A shortest solution from `board`, handed to `then` on this object's
  // thread once it is found. Asked again for the board whose search is
  // under way, it joins that search; asked for another board, it replaces
  // the request not yet answered and stops that one's search.
  using Answer = std::function<void(const std::vector<int>& tiles)>;
  void solutionFrom(const solver::Board& board, Answer then);
  // Whether a request for `board` is answered without a search.
  bool knows(const solver::Board& board) const { return shortest_ && board == firstBoard_; }
  // Drops the request waiting for its answer and stops its search; the
  // search of the game's first board goes on, as the solve tells its length.
  void cancel();

  // What the worker does, as it goes: shared, so that it can be watched
  // after this object has gone, until the worker's end.
  struct Activity {
    std::atomic<bool> running{false};               // the worker thread is alive
    std::atomic<bool> busy{false};                  // it loads or builds the tables, or searches
    std::atomic<unsigned> answered{0}, stopped{0};  // searches that found a solution, that a stop ended
  };
  std::shared_ptr<const Activity> activity() const;
  // The priority the worker runs at (once started).
  QThread::Priority priority() const { return worker_ ? worker_->priority() : QThread::InheritPriority; }

 private:
  struct Job {
    solver::Board board{};
    unsigned id = 0;
    bool first = false;  // the game's first board
  };
  struct Shared;
  static void work(const std::shared_ptr<Shared>& shared);
  void submit(Job job);
  void deliver(unsigned id, bool first, std::vector<int> tiles);

  // Shared with the worker.
  std::shared_ptr<Shared> shared_;
  // This thread's.
  QThread* worker_ = nullptr;
  unsigned lastId_ = 0, firstId_ = 0;
  solver::Board firstBoard_{};
  std::vector<int> firstTiles_;
  std::optional<int> shortest_;
  // The request waiting for its answer: its search's id and board.
  unsigned askedId_ = 0;
  solver::Board askedBoard_{};
  Answer answer_;
};

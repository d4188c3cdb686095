// The help's worker thread: requests, the search under way and its stops.
#include "app/solution_search.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <utility>

#include "solver/search.h"
#include "solver/tables.h"

// What the worker and this object share. The worker holds it as long as it
// runs, so that it outlives an object that did not wait for it.
struct SolutionSearch::Shared {
  explicit Shared(std::filesystem::path folder) : cacheFolder(std::move(folder)) {}

  const std::filesystem::path cacheFolder;
  std::shared_ptr<Activity> activity = std::make_shared<Activity>();
  // Under the lock.
  std::mutex lock;
  std::condition_variable_any wake;
  std::optional<Job> pending;
  unsigned underWay = 0;     // the id of the job being worked on, 0 for none
  std::stop_source running;  // stops the search of the job under way
  std::stop_source closing;  // ends the worker, the tables' build included
  SolutionSearch* owner;     // where answers go; null once it has gone
  // The worker's own.
  std::optional<solver::Tables> tables;
};

SolutionSearch::SolutionSearch(std::filesystem::path cacheFolder, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>(std::move(cacheFolder))) {
  shared_->owner = this;
}

SolutionSearch::~SolutionSearch() {
  bool busy = false;
  {
    std::lock_guard guard(shared_->lock);
    shared_->owner = nullptr;
    shared_->pending.reset();
    shared_->closing.request_stop();
    shared_->running.request_stop();
    busy = shared_->underWay != 0;
  }
  shared_->wake.notify_all();
  if (!worker_) return;
  if (!busy) {
    // Waiting for its next job: it ends at once.
    worker_->wait();
    delete worker_;
    return;
  }
  // A load of the tables may not look at its stop for a while: the window
  // does not wait for it. The thread is deleted once it has ended.
  connect(worker_, &QThread::finished, worker_, &QObject::deleteLater);
  if (worker_->wait(QDeadlineTimer(0))) delete worker_;  // it ended meanwhile
}

void SolutionSearch::start() {
  if (worker_) return;
  shared_->activity->running = true;
  worker_ = QThread::create([shared = shared_] { work(shared); });
  // A player's machine is not to be slowed by it: it runs when nothing else
  // wants the processor.
  worker_->start(QThread::IdlePriority);
}

std::shared_ptr<const SolutionSearch::Activity> SolutionSearch::activity() const { return shared_->activity; }

void SolutionSearch::newGame(const solver::Board& board) {
  shortest_.reset();
  firstTiles_.clear();
  firstBoard_ = board;
  answer_ = nullptr;
  askedId_ = 0;
  firstId_ = ++lastId_;
  submit({board, firstId_, true});
}

void SolutionSearch::solutionFrom(const solver::Board& board, Answer then) {
  answer_ = std::move(then);
  if (board == firstBoard_) {
    // The search of the game's first board answers this too.
    askedId_ = firstId_;
    askedBoard_ = board;
    if (shortest_)
      QMetaObject::invokeMethod(
          this, [this, id = firstId_] { deliver(id, false, firstTiles_); }, Qt::QueuedConnection);
    return;
  }
  // Asked again while its search is under way: that search answers it.
  if (askedId_ != 0 && board == askedBoard_) return;
  // The first board's search, if still under way, gives way to this one
  // and is not taken up again.
  if (!shortest_) firstBoard_ = {};
  askedId_ = ++lastId_;
  askedBoard_ = board;
  submit({board, askedId_, false});
}

void SolutionSearch::cancel() {
  answer_ = nullptr;
  const unsigned asked = std::exchange(askedId_, 0);
  if (asked == 0 || asked == firstId_) return;
  {
    std::lock_guard guard(shared_->lock);
    if (shared_->pending && shared_->pending->id == asked) shared_->pending.reset();
    if (shared_->underWay == asked) shared_->running.request_stop();
  }
}

void SolutionSearch::submit(Job job) {
  {
    std::lock_guard guard(shared_->lock);
    shared_->pending = job;
    shared_->running.request_stop();
  }
  shared_->wake.notify_all();
}

void SolutionSearch::work(const std::shared_ptr<Shared>& shared) {
  Activity& activity = *shared->activity;
  const std::stop_token closing = shared->closing.get_token();
  while (true) {
    Job job;
    std::stop_token stop;
    {
      std::unique_lock guard(shared->lock);
      if (!shared->wake.wait(guard, closing, [&] { return shared->pending.has_value(); }) || closing.stop_requested())
        break;
      job = *std::exchange(shared->pending, std::nullopt);
      shared->running = std::stop_source();
      stop = shared->running.get_token();
      shared->underWay = job.id;
      activity.busy = true;
    }
    // Only the end of the window stops the tables' build: any request
    // after this one needs them as well.
    if (!shared->tables) shared->tables = solver::loadOrBuildTables(shared->cacheFolder, closing);
    std::optional<solver::Solution> solution;
    if (shared->tables && solver::isSolvable(job.board)) solution = solver::solve(*shared->tables, job.board, stop);
    std::lock_guard guard(shared->lock);
    shared->underWay = 0;
    // Counted before the worker says it is idle: whoever sees it idle sees
    // what it did.
    if (solution) {
      ++activity.answered;
    } else if (shared->tables && stop.stop_requested()) {
      ++activity.stopped;
    }
    activity.busy = false;
    if (!shared->tables) break;  // the window has gone
    if (!solution) continue;
    if (SolutionSearch* owner = shared->owner)
      QMetaObject::invokeMethod(
          owner,
          [owner, id = job.id, first = job.first, tiles = std::move(solution->tiles)]() mutable {
            owner->deliver(id, first, std::move(tiles));
          },
          Qt::QueuedConnection);
  }
  activity.running = false;
}

void SolutionSearch::deliver(unsigned id, bool first, std::vector<int> tiles) {
  if (first && id == firstId_) {
    shortest_ = int(tiles.size());
    firstTiles_ = tiles;
  }
  if (id == askedId_ && answer_) {
    askedId_ = 0;
    std::exchange(answer_, nullptr)(tiles);
  }
}

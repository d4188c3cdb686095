// Speed of the solver on boards shuffled as the game shuffles them, and of
// building its tables: median, 95th percentile and longest time per board,
// boards generated per second, the tables' build time and memory.
// Usage: bench_solver [boards (default 300)] [--hard]  (--hard adds the two
// boards known to need 80 slides, tens of seconds each on one core).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "solver/search.h"
#include "solver/tables.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game's shuffle: 1501 clicks on tiles picked at random from a clock
// seed; a click on a tile beside the empty cell slides it.
solver::Board shuffled(std::uint32_t seed) {
  std::mt19937 random(seed);
  solver::Board board = solver::goalBoard();
  for (int i = 0; i <= 1500; ++i) solver::slide(board, int(random() % 15) + 1);
  return board;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  int count = 300;
  bool hard = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hard") == 0)
      hard = true;
    else
      count = std::max(1, std::atoi(argv[i]));
  }

  const long before = peakKiB();
  const auto buildStart = Clock::now();
  const auto tables = solver::Tables::build();
  const double buildTime = seconds(Clock::now() - buildStart);
  std::printf("tables: built in %.2f s, %zu bytes (%.1f MB); peak memory %.1f MB (%.1f MB before the build)\n",
              buildTime, tables->bytes(), double(tables->bytes()) / 1e6, double(peakKiB()) / 1024.0,
              double(before) / 1024.0);

  std::vector<double> times;
  std::uint64_t nodes = 0;
  double total = 0, length = 0;
  for (int i = 0; i < count; ++i) {
    const solver::Board board = shuffled(std::uint32_t(1000 + i));
    const auto start = Clock::now();
    const auto solution = solver::solve(*tables, board);
    const double t = seconds(Clock::now() - start);
    times.push_back(t);
    total += t;
    nodes += solution->nodes;
    length += double(solution->tiles.size());
  }
  std::printf(
      "%d shuffled boards: median %.2f ms, 95th percentile %.2f ms, longest %.2f ms, mean %.2f ms; "
      "mean length %.2f; %.0f boards generated on average, %.2f M per second\n",
      count, percentile(times, 0.5) * 1e3, percentile(times, 0.95) * 1e3,
      *std::max_element(times.begin(), times.end()) * 1e3, total / count * 1e3, length / count, double(nodes) / count,
      double(nodes) / total / 1e6);

  if (hard) {
    // Two of the boards that need 80 slides, the most any board needs.
    const solver::Board hardest[] = {{0, 12, 9, 13, 15, 11, 10, 14, 3, 7, 5, 6, 4, 8, 2, 1},
                                     {0, 12, 10, 13, 15, 11, 14, 9, 7, 8, 6, 2, 4, 3, 5, 1}};
    for (const auto& board : hardest) {
      const auto start = Clock::now();
      const auto solution = solver::solve(*tables, board);
      const double t = seconds(Clock::now() - start);
      std::printf("hard board: %zu slides, %.2f s, %llu boards, %.2f M per second\n", solution->tiles.size(), t,
                  static_cast<unsigned long long>(solution->nodes), double(solution->nodes) / t / 1e6);
    }
  }
  std::printf("peak memory %.1f MB\n", double(peakKiB()) / 1024.0);
}

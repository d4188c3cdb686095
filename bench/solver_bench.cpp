// Speed and memory of the solver against a plain reference solver
// (reference_solver.h), on boards made as the game makes them and on hard
// random ones, one board of each in turn: time, boards generated and
// resident memory side by side; and the tables' build time and peak.
// Usage: taskset -c N bench_solver [--boards N] [--hard] [--file FILE]
//   --boards N   boards in each set (default 100)
//   --file FILE  the boards of FILE instead of the three sets, one a line
//                as kvadron-solve reads them (a published set of boards,
//                say); a bad line refuses the file before anything is run
//   --hard       adds two boards known to need 80 slides, tens of seconds
//                each on one core
//   --list       prints the boards of the three sets instead, one a line
//                as kvadron-solve reads them
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/reference_solver.h"
#include "solver/search.h"
#include "solver/solve_tool.h"
#include "solver/tables.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game's shuffle: 1501 clicks on tiles picked at random from a clock
// seed; a click on a tile beside the empty cell slides it. New shuffles the
// board as it stands, also in the middle of a game.
solver::Board shuffled(solver::Board board, std::uint32_t seed) {
  std::mt19937 random(seed);
  for (int i = 0; i <= 1500; ++i) solver::slide(board, int(random() % 15) + 1);
  return board;
}

// A solvable board drawn evenly from all of them: a random order of the 16
// (drawn by this program itself, so that every library gives the same),
// again until it is solvable.
solver::Board randomBoard(std::mt19937& random) {
  while (true) {
    solver::Board board = solver::goalBoard();
    for (std::size_t i = 15; i > 0; --i) std::swap(board[i], board[random() % (i + 1)]);
    if (solver::isSolvable(board)) return board;
  }
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A line of /proc/self/status in MB (VmRSS, VmHWM); 0 where there is none.
double statusMB(const char* name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, std::strlen(name), name) == 0) return std::atof(line.c_str() + std::strlen(name) + 1) / 1024.0;
  return 0;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
  return values[at];
}

struct Figures {
  std::vector<double> times;
  std::uint64_t nodes = 0;
  double total() const {
    double sum = 0;
    for (const double t : times) sum += t;
    return sum;
  }
};

void report(const char* who, const Figures& f) {
  std::printf(
      "  %-10s %8.3f s in all; per board median %7.2f ms, 95th percentile %8.2f ms, longest %8.2f ms; "
      "%9.0f boards generated on average, %5.1f M per second\n",
      who, f.total(), percentile(f.times, 0.5) * 1e3, percentile(f.times, 0.95) * 1e3,
      *std::max_element(f.times.begin(), f.times.end()) * 1e3, double(f.nodes) / double(f.times.size()),
      double(f.nodes) / f.total() / 1e6);
}

void compare(const char* name, const std::vector<solver::Board>& boards, const solver::Tables& tables,
             bench::ReferenceSolver& reference) {
  Figures ours, theirs;
  double length = 0;
  int disagree = 0;
  for (const auto& board : boards) {
    auto start = Clock::now();
    const auto solution = solver::solve(tables, board);
    ours.times.push_back(seconds(Clock::now() - start));
    ours.nodes += solution->nodes;
    start = Clock::now();
    const auto result = reference.solve(board);
    theirs.times.push_back(seconds(Clock::now() - start));
    theirs.nodes += result.nodes;
    length += double(solution->tiles.size());
    disagree += int(solution->tiles.size()) != result.length || !solver::solves(board, solution->tiles);
  }
  std::printf("%s: %zu boards, mean length %.2f, %d whose length differs from the reference's or fails\n", name,
              boards.size(), length / double(boards.size()), disagree);
  report("ours", ours);
  report("reference", theirs);
  std::printf("  ours take %.2f of the reference's time, %s boards\n", ours.total() / theirs.total(),
              ours.nodes == theirs.nodes ? "generating the same" : "NOT generating the same");
}

}  // namespace

int main(int argc, char** argv) {
  int count = 100;
  bool hard = false, list = false;
  const char* boardFile = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hard") == 0) {
      hard = true;
    } else if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else if (std::strcmp(argv[i], "--boards") == 0 && i + 1 < argc) {
      count = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc) {
      boardFile = argv[++i];
    } else {
      std::fprintf(stderr, "bench_solver: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  solver::BoardFile fromFile;
  if (boardFile) {
    fromFile = solver::readBoardFile(boardFile);
    if (!fromFile.error.empty()) {
      std::fprintf(stderr, "bench_solver: %s\n", fromFile.error.c_str());
      return 2;
    }
  }

  std::vector<solver::Board> start, midGame, random;
  for (int i = 0; i < count; ++i) start.push_back(shuffled(solver::goalBoard(), std::uint32_t(1000 + i)));
  // New pressed in the middle of each game: each shuffle from the last.
  solver::Board board = solver::goalBoard();
  for (int i = 0; i < count; ++i) midGame.push_back(board = shuffled(board, std::uint32_t(5000 + i)));
  std::mt19937 draw(20270103);
  for (int i = 0; i < count; ++i) random.push_back(randomBoard(draw));
  if (list) {
    for (const auto* set : {&start, &midGame, &random})
      for (const auto& board : *set) {
        for (int cell = 0; cell < 16; ++cell) std::printf(cell ? " %d" : "%d", board[std::size_t(cell)]);
        std::printf("\n");
      }
    return 0;
  }

  const double before = statusMB("VmRSS:");
  const auto buildStart = Clock::now();
  const auto tables = solver::Tables::build();
  const double buildTime = seconds(Clock::now() - buildStart);
  const double withOurs = statusMB("VmRSS:");
  std::printf("tables: built in %.2f s, peak resident memory %.1f MB (%.1f MB before the build)\n", buildTime,
              statusMB("VmHWM:"), before);
  {
    // The load at a start with the cache warm.
    const auto file = std::filesystem::temp_directory_path() / ("kvadron-bench-tables-" + std::to_string(getpid()));
    tables->save(file);
    const auto loadStart = Clock::now();
    const bool loaded = solver::Tables::load(file).has_value();
    std::printf("tables: %s from their file in %.1f ms\n", loaded ? "read" : "NOT read",
                seconds(Clock::now() - loadStart) * 1e3);
    std::filesystem::remove(file);
  }
  bench::ReferenceSolver reference(*tables);
  const double withBoth = statusMB("VmRSS:");
  std::printf("tables held: ours %.1f MB (resident %.1f MB more than before), the reference's %.1f MB (%.1f MB more)\n",
              double(tables->bytes()) / 1e6, withOurs - before, double(reference.bytes()) / 1e6, withBoth - withOurs);

  if (boardFile) {
    compare(boardFile, fromFile.boards, *tables, reference);
  } else {
    compare("shuffled from the solved board (the first game)", start, *tables, reference);
    compare("shuffled from the board as it stands (New in mid-game)", midGame, *tables, reference);
    compare("drawn evenly from all solvable boards (seeded)", random, *tables, reference);
  }
  if (hard) {
    // Two of the boards that need 80 slides, the most any board needs.
    compare("two boards that need 80 slides",
            {{0, 12, 9, 13, 15, 11, 10, 14, 3, 7, 5, 6, 4, 8, 2, 1},
             {0, 12, 10, 13, 15, 11, 14, 9, 7, 8, 6, 2, 4, 3, 5, 1}},
            *tables, reference);
  }
  std::printf("resident memory at the end %.1f MB, peak %.1f MB\n", statusMB("VmRSS:"), statusMB("VmHWM:"));
}

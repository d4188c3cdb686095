// kvadron-solve's loop over its input lines.
#include "solver/solve_tool.h"

#include <chrono>
#include <istream>
#include <ostream>
#include <string>

#include "solver/search.h"

namespace solver {

// Each line goes through parseBoard() and solve() before the next is read, so results keep the
// input's order; a bad line only sets the status, which later good lines never reset.
int solveLines(const Tables& tables, std::istream& in, std::ostream& out, std::ostream& err) {
  int status = 0;
  std::string line;
  for (long number = 1; std::getline(in, line); ++number) {
    const ParsedBoard parsed = parseBoard(line);
    if (!parsed.board) {
      err << "kvadron-solve: line " << number << ": " << parsed.error << '\n';
      status = 1;
      continue;
    }
    // Parsing stays outside the measured time.
    const auto start = std::chrono::steady_clock::now();
    const auto solution = solve(tables, *parsed.board);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    // solve() got no stop token, so nothing can end it early and leave the result empty.
    out << solution->tiles.size() << ' ' << solution->nodes << ' ' << micros;
    for (const int tile : solution->tiles) out << ' ' << tile;
    // Flushed so that a reader on a pipe gets this result before the next search.
    out << '\n' << std::flush;
  }
  return status;
}

}  // namespace solver

// kvadron-solve's loop over its input lines.
#include "solver/solve_tool.h"

#include <chrono>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>

#include "solver/search.h"

namespace solver {

namespace {

// A byte-order mark that an editor put before the first line.
void skipByteOrderMark(long number, std::string& line) {
  // A line shorter than three bytes compares unequal, so an empty first line is left as it is.
  if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
}

}  // namespace

std::string buildingMessage(const std::filesystem::path& folder, const std::string& notKept) {
  return "kvadron-solve: building the solver's tables (" +
         (notKept.empty() ? "once; they are kept in " + folder.string() : "for this run only: " + notKept) + ")";
}

int solveLines(const Tables& tables, std::istream& in, std::ostream& out, std::ostream& err) {
  int status = 0;
  std::string line;
  for (long number = 1; std::getline(in, line); ++number) {
    skipByteOrderMark(number, line);
    const ParsedBoard parsed = parseBoard(line);
    if (!parsed.board) {
      err << "kvadron-solve: line " << number << ": " << parsed.error << '\n';
      // Stays 1 whatever later lines hold, as nothing sets it back.
      status = 1;
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    // No stop token is passed, so the search runs to its end and `solution` holds a value;
    // parseBoard() has already refused the boards for which solve() throws.
    const auto solution = solve(tables, *parsed.board);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    out << solution->tiles.size() << ' ' << solution->nodes << ' ' << micros;
    for (const int tile : solution->tiles) out << ' ' << tile;
    // Flushed line by line, so a program reading through a pipe gets each answer before the next
    // search starts. A board already solved prints 0 slides, 0 boards and the time.
    out << '\n' << std::flush;
  }
  return status;
}

BoardFile readBoardFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {{}, file.string() + " cannot be read"};
  BoardFile read;
  std::string line;
  for (long number = 1; std::getline(in, line); ++number) {
    skipByteOrderMark(number, line);
    // A blank line still counts in `number`, so messages match the file's own lines. solveLines()
    // has no such test and reports a blank line as 0 numbers found.
    if (line.find_first_not_of(" \t\r\v\f") == std::string::npos) continue;
    ParsedBoard parsed = parseBoard(line);
    if (!parsed.board) return {{}, file.string() + ": line " + std::to_string(number) + ": " + parsed.error};
    read.boards.push_back(*parsed.board);
  }
  // getline() also ends the loop on a read error; without this test the boards read so far would
  // pass for the whole file.
  if (in.bad()) return {{}, file.string() + " cannot be read"};
  if (read.boards.empty()) return {{}, file.string() + " holds no board"};
  return read;
}

}  // namespace solver

// What kvadron-solve does with its input: a shortest solution for each
// board line, and a message naming each bad line.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "solver/board.h"
#include "solver/tables.h"

namespace solver {

// What kvadron-solve says before it builds the tables for the cache
// `folder`: that they are kept there, or why not (`notKept`, as
// loadOrBuildTables() tells it).
std::string buildingMessage(const std::filesystem::path& folder, const std::string& notKept);

// Reads boards from `in`, one a line (16 numbers row by row, 0 the empty
// cell; a UTF-8 byte-order mark before the first is skipped), and writes
// one line for each to `out`: the length, the boards generated, the
// microseconds, then the tiles to slide. A bad line is named on `err` and
// the others are still solved. Returns the exit code: 0 when every line
// was a solvable board, 1 otherwise.
int solveLines(const Tables& tables, std::istream& in, std::ostream& out, std::ostream& err);

// The boards of a file, one a line as solveLines() reads them; blank lines
// are skipped. Either every board in order, or, with none, why the file is
// refused: it cannot be read, holds no board, or the first bad line, with
// its number and what is wrong with it.
struct BoardFile {
  std::vector<Board> boards;
  std::string error;
};
BoardFile readBoardFile(const std::filesystem::path& file);

}  // namespace solver

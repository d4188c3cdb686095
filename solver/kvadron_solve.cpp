// kvadron-solve: reads boards from standard input, one a line, and prints a
// shortest solution of each (see solver/solve_tool.h for the lines).
#include <iostream>

#include "solver/solve_tool.h"
#include "solver/tables.h"

int main() {
  std::ios::sync_with_stdio(false);
  const std::filesystem::path folder = solver::defaultCacheFolder();
  std::optional<solver::Tables> tables;
  if (!folder.empty()) tables = solver::Tables::load(solver::tablesFile(folder));
  if (!tables) {
    std::cerr << "kvadron-solve: building the solver's tables (once; they are kept in "
              << (folder.empty() ? std::string("no cache folder") : folder.string()) << ")\n";
    tables = solver::loadOrBuildTables(folder);
  }
  return solver::solveLines(*tables, std::cin, std::cout, std::cerr);
}

// kvadron-solve: reads boards from standard input, one a line, and prints a
// shortest solution of each (see solver/solve_tool.h for the lines).
#include <iostream>

#include "solver/solve_tool.h"
#include "solver/tables.h"

int main() {
  std::ios::sync_with_stdio(false);
  const std::filesystem::path folder = solver::defaultCacheFolder();
  const auto tables = solver::loadOrBuildTables(folder, {}, nullptr, [&folder](const std::string& notKept) {
    std::cerr << solver::buildingMessage(folder, notKept) << '\n';
  });
  return solver::solveLines(*tables, std::cin, std::cout, std::cerr);
}

// Shortest solutions: iterative-deepening A* guided by the pattern
// databases, looked up on the board and on its mirror image about the main
// diagonal.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "solver/board.h"
#include "solver/tables.h"

namespace solver {

struct Solution {
  std::vector<int> tiles;   // the tiles to slide, in order
  std::uint64_t nodes = 0;  // boards the search generated
};

// A shortest solution of a solvable board (std::invalid_argument for any
// other); nothing when `stop` is asked for first. The search looks at
// `stop` every few thousand boards.
std::optional<Solution> solve(const Tables& tables, const Board& board, std::stop_token stop = {});

// The search's estimate of the board's distance: never more than the true
// one. The board must be a permutation.
int lowerBound(const Tables& tables, const Board& board);

}  // namespace solver

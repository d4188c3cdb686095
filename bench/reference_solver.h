// A benchmark baseline, not part of the game: the plainest solver of the
// same kind, written from the textbook, to measure ours against. IDA* with
// the same static 6-6-3 additive pattern databases, one byte an entry (the
// whole distance), looked up on the board and its mirror about the main
// diagonal (the mirror only where the board alone does not prune); the
// slid tile's group's rank counted afresh at each board.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/board.h"
#include "solver/tables.h"

namespace bench {

class ReferenceSolver {
 public:
  // Its tables, one byte a placement, copied from ours (the same
  // distances, so that both search the same boards).
  explicit ReferenceSolver(const solver::Tables& tables);

  struct Result {
    int length = 0;
    std::uint64_t nodes = 0;  // boards generated
  };
  Result solve(const solver::Board& board);

  std::size_t bytes() const;

 private:
  bool depthFirst(int empty, int previous, int depth, int bound);
  int groupDistance(int g, bool mirror) const;

  std::vector<std::vector<std::uint8_t>> distance_;  // by solver::rankPlacement()
  std::vector<std::vector<std::uint8_t>> tiles_;
  int group_[16] = {};
  solver::Board board_{};
  int cellOf_[16] = {};  // of each tile
  int h_[solver::groupCount] = {}, mirrorH_[solver::groupCount] = {};
  std::uint64_t nodes_ = 0;
  int next_ = 0;
};

}  // namespace bench

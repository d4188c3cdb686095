// IDA* over the pattern databases, with the heuristic updated as each tile
// slides: only the slid tile's group changes, on the board and its mirror,
// and its index in the table by one digit. An estimate is the tiles'
// Manhattan distance (the same on the board and its mirror) plus twice the
// larger of the two sums of the tables' halved excesses (Pattern::byCells).
#include "solver/search.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace solver {

namespace {

constexpr int groupsMax = 4;

// The cell mirrored about the main diagonal: row and column swapped.
constexpr int mirrorCell(int cell) { return (cell % 4) * 4 + cell / 4; }
// The tile whose home is the mirror of tile's home.
constexpr int mirrorTile(int tile) { return mirrorCell(tile - 1) + 1; }

struct Neighbours {
  std::uint8_t count = 0;
  std::uint8_t cells[4] = {};
};
constexpr std::array<Neighbours, 16> neighbours = [] {
  std::array<Neighbours, 16> all{};
  for (int cell = 0; cell < 16; ++cell) {
    Neighbours& n = all[std::size_t(cell)];
    const auto add = [&n](int c) { n.cells[n.count++] = std::uint8_t(c); };
    if (cell >= 4) add(cell - 4);
    if (cell % 4 > 0) add(cell - 1);
    if (cell % 4 < 3) add(cell + 1);
    if (cell < 12) add(cell + 4);
  }
  return all;
}();

class Search {
 public:
  Search(const Tables& tables, const Board& board, std::stop_token stop) : stop_(std::move(stop)), board_(board) {
    const auto& patterns = tables.patterns();
    groups_ = int(patterns.size());
    for (int g = 0; g < groups_; ++g) {
      const Pattern& pattern = patterns[std::size_t(g)];
      distance_[g] = pattern.byCells.data();
      for (std::size_t slot = 0; slot < pattern.tiles.size(); ++slot) {
        group_[pattern.tiles[slot]] = std::uint8_t(g);
        shift_[pattern.tiles[slot]] = std::uint8_t(4 * (pattern.tiles.size() - 1 - slot));
      }
    }
    for (int cell = 0; cell < 16; ++cell) {
      const int tile = board_[std::size_t(cell)];
      if (tile == 0) {
        empty_ = cell;
        continue;
      }
      index_[group_[tile]] += std::uint32_t(cell) << shift_[tile];
      const int mirrored = mirrorTile(tile);
      mirrorIndex_[group_[mirrored]] += std::uint32_t(mirrorCell(cell)) << shift_[mirrored];
    }
    for (int g = 0; g < groups_; ++g) {
      h_[g] = half(g, index_[g]);
      mirrorH_[g] = half(g, mirrorIndex_[g]);
    }
    for (int cell = 0; cell < 16; ++cell)
      if (const int tile = board_[std::size_t(cell)]) manhattan_ += away(tile, cell);
  }

  int estimate() const {
    int sum = 0, mirrorSum = 0;
    for (int g = 0; g < groups_; ++g) {
      sum += h_[g];
      mirrorSum += mirrorH_[g];
    }
    return manhattan_ + 2 * std::max(sum, mirrorSum);
  }

  std::optional<Solution> run() {
    int sum = 0, mirrorSum = 0;
    for (int g = 0; g < groups_; ++g) {
      sum += h_[g];
      mirrorSum += mirrorH_[g];
    }
    if (manhattan_ == 0) return Solution{};
    for (int bound = manhattan_ + 2 * std::max(sum, mirrorSum);;) {
      next_ = 1 << 30;
      if (depthFirst(empty_, -1, 0, bound, sum, mirrorSum, manhattan_)) break;
      if (stopped_) return std::nullopt;
      bound = next_;
    }
    if (stopped_) return std::nullopt;
    std::reverse(path_.begin(), path_.end());
    return Solution{std::move(path_), nodes_};
  }

 private:
  // The tile's distance from home, in slides.
  static int away(int tile, int cell) {
    return std::abs((tile - 1) / 4 - cell / 4) + std::abs((tile - 1) % 4 - cell % 4);
  }
  // Group g's entry of Pattern::byCells.
  int half(int g, std::uint32_t index) const { return distance_[g][index >> 1] >> ((index & 1u) * 4) & 15; }

  // Slides into `empty` each tile beside it but the one just slid, and goes
  // on below those within `bound`. True when the goal is found (the path
  // then holds the tiles from the goal back) or the search was stopped.
  // `sum` and `mirrorSum` add up the groups' halves, `manhattan` the tiles'
  // distances from home.
  bool depthFirst(int empty, int previous, int depth, int bound, int sum, int mirrorSum, int manhattan) {
    const Neighbours& around = neighbours[std::size_t(empty)];
    for (int n = 0; n < around.count; ++n) {
      const int from = around.cells[n];
      if (from == previous) continue;
      if ((++nodes_ & 0xFFFu) == 0 && stop_.stop_requested()) {
        stopped_ = true;
        return true;
      }
      const int tile = board_[std::size_t(from)];
      const int g = group_[tile];
      const int mirrored = mirrorTile(tile);
      const int mg = group_[mirrored];

      // The slid tile's digit of its group's index goes from `from` to `empty`.
      const std::uint32_t index = index_[g] + (std::uint32_t(empty) << shift_[tile]) -
                                  (std::uint32_t(from) << shift_[tile]);
      const int h = half(g, index);
      const int newSum = sum - h_[g] + h;
      const int newManhattan = manhattan + away(tile, empty) - away(tile, from);
      bool done = false;
      if (const int f = depth + 1 + newManhattan + 2 * newSum; f > bound) {
        // Pruned on the board alone: the mirror is not looked up.
        if (f < next_) next_ = f;
        continue;
      }
      const std::uint32_t mirrorIndex = mirrorIndex_[mg] + (std::uint32_t(mirrorCell(empty)) << shift_[mirrored]) -
                                        (std::uint32_t(mirrorCell(from)) << shift_[mirrored]);
      const int mh = half(mg, mirrorIndex);
      const int newMirrorSum = mirrorSum - mirrorH_[mg] + mh;
      const int f = depth + 1 + newManhattan + 2 * std::max(newSum, newMirrorSum);
      if (f <= bound) {
        if (newManhattan == 0) {
          path_.push_back(tile);
          return true;
        }
        const int oldH = h_[g], oldMirrorH = mirrorH_[mg];
        const std::uint32_t oldIndex = index_[g], oldMirrorIndex = mirrorIndex_[mg];
        h_[g] = std::uint8_t(h);
        mirrorH_[mg] = std::uint8_t(mh);
        index_[g] = index;
        mirrorIndex_[mg] = mirrorIndex;
        board_[std::size_t(empty)] = std::uint8_t(tile);
        board_[std::size_t(from)] = 0;
        done = depthFirst(from, empty, depth + 1, bound, newSum, newMirrorSum, newManhattan);
        board_[std::size_t(from)] = std::uint8_t(tile);
        board_[std::size_t(empty)] = 0;
        h_[g] = std::uint8_t(oldH);
        mirrorH_[mg] = std::uint8_t(oldMirrorH);
        index_[g] = oldIndex;
        mirrorIndex_[mg] = oldMirrorIndex;
      } else if (f < next_) {
        next_ = f;
      }
      if (done) {
        if (!stopped_) path_.push_back(tile);
        return true;
      }
    }
    return false;
  }

  std::stop_token stop_;
  Board board_;
  int empty_ = 0;
  int groups_ = 0;
  const std::uint8_t* distance_[groupsMax] = {};  // Pattern::byCells
  std::uint8_t group_[16] = {}, shift_[16] = {};  // shift_: of the tile's digit in cellsIndex()
  // Each group's cellsIndex() on the board and on its mirror.
  std::uint32_t index_[groupsMax] = {}, mirrorIndex_[groupsMax] = {};
  std::uint8_t h_[groupsMax] = {}, mirrorH_[groupsMax] = {};
  std::vector<int> path_;
  std::uint64_t nodes_ = 0;
  int next_ = 0;
  int manhattan_ = 0;
  bool stopped_ = false;
};

}  // namespace

std::optional<Solution> solve(const Tables& tables, const Board& board, std::stop_token stop) {
  if (!isSolvable(board)) throw std::invalid_argument("solver::solve: the board cannot be solved");
  return Search(tables, board, std::move(stop)).run();
}

int lowerBound(const Tables& tables, const Board& board) {
  if (!isPermutation(board)) throw std::invalid_argument("solver::lowerBound: not a board");
  return Search(tables, board, {}).estimate();
}

}  // namespace solver

// IDA* over the pattern databases, with the heuristic updated as each tile
// slides: only the slid tile's group changes, on the board and its mirror.
#include "solver/search.h"

#include <algorithm>
#include <stdexcept>

namespace solver {

namespace {

constexpr int groupsMax = 4, groupTilesMax = 8;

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
      sizes_[g] = int(pattern.tiles.size());
      distance_[g] = pattern.distance.data();
      for (int slot = 0; slot < sizes_[g]; ++slot) {
        group_[pattern.tiles[std::size_t(slot)]] = std::uint8_t(g);
        slot_[pattern.tiles[std::size_t(slot)]] = std::uint8_t(slot);
      }
    }
    for (int cell = 0; cell < 16; ++cell) {
      const int tile = board_[std::size_t(cell)];
      if (tile == 0) {
        empty_ = cell;
        continue;
      }
      cells_[group_[tile]][slot_[tile]] = std::uint8_t(cell);
      const int mirrored = mirrorTile(tile);
      mirrorCells_[group_[mirrored]][slot_[mirrored]] = std::uint8_t(mirrorCell(cell));
    }
    for (int g = 0; g < groups_; ++g) {
      h_[g] = lookUp(g, cells_[g]);
      mirrorH_[g] = lookUp(g, mirrorCells_[g]);
    }
  }

  int estimate() const {
    int sum = 0, mirrorSum = 0;
    for (int g = 0; g < groups_; ++g) {
      sum += h_[g];
      mirrorSum += mirrorH_[g];
    }
    return std::max(sum, mirrorSum);
  }

  std::optional<Solution> run() {
    int sum = 0, mirrorSum = 0;
    for (int g = 0; g < groups_; ++g) {
      sum += h_[g];
      mirrorSum += mirrorH_[g];
    }
    if (std::max(sum, mirrorSum) == 0) return Solution{};
    for (int bound = std::max(sum, mirrorSum);;) {
      next_ = 1 << 30;
      if (depthFirst(empty_, -1, 0, bound, sum, mirrorSum)) break;
      if (stopped_) return std::nullopt;
      bound = next_;
    }
    if (stopped_) return std::nullopt;
    std::reverse(path_.begin(), path_.end());
    return Solution{std::move(path_), nodes_};
  }

 private:
  int lookUp(int g, const std::uint8_t* cells) const {
    return distance_[g][placementIndex(cells, std::size_t(sizes_[g]))];
  }

  // Slides into `empty` each tile beside it but the one just slid, and goes
  // on below those within `bound`. True when the goal is found (the path
  // then holds the tiles from the goal back) or the search was stopped.
  bool depthFirst(int empty, int previous, int depth, int bound, int sum, int mirrorSum) {
    const Neighbours& around = neighbours[std::size_t(empty)];
    for (int n = 0; n < around.count; ++n) {
      const int from = around.cells[n];
      if (from == previous) continue;
      if ((++nodes_ & 0xFFFu) == 0 && stop_.stop_requested()) {
        stopped_ = true;
        return true;
      }
      const int tile = board_[std::size_t(from)];
      const int g = group_[tile], slot = slot_[tile];
      const int mirrored = mirrorTile(tile);
      const int mg = group_[mirrored], mslot = slot_[mirrored];

      cells_[g][slot] = std::uint8_t(empty);
      const int h = lookUp(g, cells_[g]);
      const int newSum = sum - h_[g] + h;
      bool done = false;
      if (depth + 1 + newSum > bound) {
        // Pruned on the board alone: the mirror is not looked up.
        if (depth + 1 + newSum < next_) next_ = depth + 1 + newSum;
        cells_[g][slot] = std::uint8_t(from);
        continue;
      }
      mirrorCells_[mg][mslot] = std::uint8_t(mirrorCell(empty));
      const int mh = lookUp(mg, mirrorCells_[mg]);
      const int newMirrorSum = mirrorSum - mirrorH_[mg] + mh;
      const int f = depth + 1 + std::max(newSum, newMirrorSum);
      if (f <= bound) {
        if (newSum == 0) {
          path_.push_back(tile);
          return true;
        }
        const int oldH = h_[g], oldMirrorH = mirrorH_[mg];
        h_[g] = std::uint8_t(h);
        mirrorH_[mg] = std::uint8_t(mh);
        board_[std::size_t(empty)] = std::uint8_t(tile);
        board_[std::size_t(from)] = 0;
        done = depthFirst(from, empty, depth + 1, bound, newSum, newMirrorSum);
        board_[std::size_t(from)] = std::uint8_t(tile);
        board_[std::size_t(empty)] = 0;
        h_[g] = std::uint8_t(oldH);
        mirrorH_[mg] = std::uint8_t(oldMirrorH);
      } else if (f < next_) {
        next_ = f;
      }
      cells_[g][slot] = std::uint8_t(from);
      mirrorCells_[mg][mslot] = std::uint8_t(mirrorCell(from));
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
  int sizes_[groupsMax] = {};
  const std::uint8_t* distance_[groupsMax] = {};
  std::uint8_t group_[16] = {}, slot_[16] = {};
  std::uint8_t cells_[groupsMax][groupTilesMax] = {}, mirrorCells_[groupsMax][groupTilesMax] = {};
  std::uint8_t h_[groupsMax] = {}, mirrorH_[groupsMax] = {};
  std::vector<int> path_;
  std::uint64_t nodes_ = 0;
  int next_ = 0;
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

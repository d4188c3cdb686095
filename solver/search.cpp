// IDA* over the pattern databases, with the heuristic updated as each tile
// slides: only the slid tile's group changes, on the board and its mirror,
// and so does its placement's rank (rankPlacement()) by an addition. An
// estimate is the tiles' Manhattan distance (the same on the board and its
// mirror) plus twice the larger of the two sums of the tables' halved
// excesses (Pattern).
//
// The rank's change: the slid tile's digit changes by the cells it passes
// (4 up or down, 1 sideways) less the earlier tiles of its group on the
// cells between; and each later tile of its group on the cells between has
// its digit changed by one, as the slid tile goes from below it to above
// it or back. Sideways no cell is between, so the addition is the tile's
// weight alone; up or down three are, looked up in `contribution_`.
#include "solver/search.h"

#include <algorithm>
#include <stdexcept>

namespace solver {

namespace {

// The cell mirrored about the main diagonal: row and column swapped.
constexpr int mirrorCell(int cell) { return (cell % 4) * 4 + cell / 4; }
// The tile whose home is the mirror of tile's home.
constexpr int mirrorTile(int tile) { return tile == 0 ? 0 : mirrorCell(tile - 1) + 1; }

// A slide of the tile on `from` into the empty cell, and the cells between
// the two, on the board and on its mirror (given as the board's cells), in
// whichever of the two the slide goes up or down.
struct Slide {
  std::uint8_t from = 0;
  bool upOrDown = false;  // on the board; on the mirror it goes sideways, and the other way round
  std::int8_t sign = 0;   // +1 down (or right on the mirror), -1 the other way
  std::uint8_t between[3] = {};
};
struct Slides {
  std::uint8_t count = 0;
  Slide slides[4];
};
constexpr std::array<Slides, 16> slidesInto = [] {
  std::array<Slides, 16> all{};
  for (int empty = 0; empty < 16; ++empty) {
    Slides& into = all[std::size_t(empty)];
    for (int from = 0; from < 16; ++from) {
      if (!(besideCells[std::size_t(empty)] >> from & 1u)) continue;
      Slide& slide = into.slides[into.count++];
      slide.from = std::uint8_t(from);
      slide.upOrDown = from / 4 != empty / 4;
      if (slide.upOrDown) {
        slide.sign = empty > from ? 1 : -1;
        for (int i = 0; i < 3; ++i) slide.between[i] = std::uint8_t(std::min(from, empty) + 1 + i);
      } else {
        const int mirrorFrom = mirrorCell(from), mirrorEmpty = mirrorCell(empty);
        slide.sign = mirrorEmpty > mirrorFrom ? 1 : -1;
        for (int i = 0; i < 3; ++i)
          slide.between[i] = std::uint8_t(mirrorCell(std::min(mirrorFrom, mirrorEmpty) + 1 + i));
      }
    }
  }
  return all;
}();

class Search {
 public:
  Search(const Tables& tables, const Board& board, std::stop_token stop) : stop_(std::move(stop)), board_(board) {
    const auto& patterns = tables.patterns();
    for (std::size_t g = 0; g < groupCount; ++g) {
      const Pattern& pattern = patterns[g];
      entries_[g] = tables.entries().data() + pattern.offset;
      const std::size_t k = pattern.tiles.size();
      for (std::size_t slot = 0; slot < k; ++slot) {
        const int tile = pattern.tiles[slot];
        group_[tile] = std::uint8_t(g);
        slot_[tile] = std::uint8_t(slot);
        // The digit's weight: the product of the later digits' bases.
        std::int32_t weight = 1;
        for (std::size_t later = slot + 1; later < k; ++later) weight *= std::int32_t(16 - later);
        weight_[tile] = weight;
      }
    }
    for (int tile = 1; tile < 16; ++tile)
      for (int other = 1; other < 16; ++other)
        if (other != tile && group_[other] == group_[tile])
          contribution_[tile][other] = slot_[other] < slot_[tile] ? -weight_[tile] : weight_[other];
    for (int tile = 1; tile < 16; ++tile)
      for (int other = 1; other < 16; ++other)
        mirrorContribution_[tile][other] = contribution_[mirrorTile(tile)][mirrorTile(other)];

    std::uint8_t cells[groupCount][16], mirrorCells[groupCount][16];
    for (int cell = 0; cell < 16; ++cell) {
      const int tile = board_[std::size_t(cell)];
      if (tile == 0) {
        empty_ = cell;
        continue;
      }
      cells[group_[tile]][slot_[tile]] = std::uint8_t(cell);
      const int mirrored = mirrorTile(tile);
      mirrorCells[group_[mirrored]][slot_[mirrored]] = std::uint8_t(mirrorCell(cell));
      manhattan_ += tileDistance(tile, cell);
    }
    for (std::size_t g = 0; g < groupCount; ++g) {
      const std::size_t k = patterns[g].tiles.size();
      index_[g] = rankPlacement(cells[g], k);
      mirrorIndex_[g] = rankPlacement(mirrorCells[g], k);
      h_[g] = std::uint8_t(half(g, index_[g]));
      mirrorH_[g] = std::uint8_t(half(g, mirrorIndex_[g]));
    }
  }

  int estimate() const {
    int sum = 0, mirrorSum = 0;
    for (std::size_t g = 0; g < groupCount; ++g) {
      sum += h_[g];
      mirrorSum += mirrorH_[g];
    }
    return manhattan_ + 2 * std::max(sum, mirrorSum);
  }

  std::optional<Solution> run() {
    int sum = 0, mirrorSum = 0;
    for (std::size_t g = 0; g < groupCount; ++g) {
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
  // Group g's entry of the placement `index`.
  int half(std::size_t g, std::uint32_t index) const { return entries_[g][index >> 1] >> ((index & 1u) * 4) & 15; }

  // The sum of `contribution` over the three cells between.
  int between(const Slide& slide, const std::int32_t (&contribution)[16][16], int tile) const {
    return contribution[tile][board_[slide.between[0]]] + contribution[tile][board_[slide.between[1]]] +
           contribution[tile][board_[slide.between[2]]];
  }

  // Slides into `empty` each tile beside it but the one just slid, and goes
  // on below those within `bound`. True when the goal is found (the path
  // then holds the tiles from the goal back) or the search was stopped.
  // `sum` and `mirrorSum` add up the groups' halves, `manhattan` the tiles'
  // distances from home.
  bool depthFirst(int empty, int previous, int depth, int bound, int sum, int mirrorSum, int manhattan) {
    const Slides& around = slidesInto[std::size_t(empty)];
    for (int n = 0; n < around.count; ++n) {
      const Slide& slide = around.slides[n];
      const int from = slide.from;
      if (from == previous) continue;
      if ((++nodes_ & 0xFFFu) == 0 && stop_.stop_requested()) {
        stopped_ = true;
        return true;
      }
      const int tile = board_[std::size_t(from)];
      const int g = group_[tile];

      std::uint32_t index = index_[g] + std::uint32_t((empty - from) * weight_[tile]);
      if (slide.upOrDown) index += std::uint32_t(slide.sign * between(slide, contribution_, tile));
      const int h = half(std::size_t(g), index);
      const int newSum = sum - h_[g] + h;
      const int newManhattan = manhattan + tileDistance(tile, empty) - tileDistance(tile, from);
      bool done = false;
      if (const int f = depth + 1 + newManhattan + 2 * newSum; f > bound) {
        // Pruned on the board alone: the mirror is not looked up.
        if (f < next_) next_ = f;
        continue;
      }
      const int mirrored = mirrorTile(tile);
      const int mg = group_[mirrored];
      std::uint32_t mirrorIndex =
          mirrorIndex_[mg] + std::uint32_t((mirrorCell(empty) - mirrorCell(from)) * weight_[mirrored]);
      if (!slide.upOrDown) mirrorIndex += std::uint32_t(slide.sign * between(slide, mirrorContribution_, tile));
      const int mh = half(std::size_t(mg), mirrorIndex);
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
  const std::uint8_t* entries_[groupCount] = {};
  // Per tile: its group, its place in the group, and its digit's weight in
  // the group's rank.
  std::uint8_t group_[16] = {}, slot_[16] = {};
  std::int32_t weight_[16] = {};
  // What a tile of the group on a cell between adds to the slid tile's
  // rank change (0 for the empty cell and other groups' tiles); for the
  // mirror, by the board's tiles.
  std::int32_t contribution_[16][16] = {}, mirrorContribution_[16][16] = {};
  // Each group's rank on the board and on its mirror.
  std::uint32_t index_[groupCount] = {}, mirrorIndex_[groupCount] = {};
  std::uint8_t h_[groupCount] = {}, mirrorH_[groupCount] = {};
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

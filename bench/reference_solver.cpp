// The benchmark's baseline solver (see reference_solver.h).
#include "bench/reference_solver.h"

#include <algorithm>

namespace bench {

namespace {

// Swaps row and column, so applying it twice gives the cell back: 1 becomes 4, and 4 becomes 1.
int mirrorCell(int cell) { return (cell % 4) * 4 + cell / 4; }
// Tile t has its home on cell t - 1, so tile 2 (cell 1) mirrors to cell 4, the home of tile 5.
int mirrorTile(int tile) { return tile == 0 ? 0 : mirrorCell(tile - 1) + 1; }

int manhattan(const solver::Board& board) {
  int sum = 0;
  for (int cell = 0; cell < 16; ++cell)
    if (board[std::size_t(cell)]) sum += solver::tileDistance(board[std::size_t(cell)], cell);
  return sum;
}

}  // namespace

ReferenceSolver::ReferenceSolver(const solver::Tables& tables) {
  for (std::size_t g = 0; g < solver::groupCount; ++g) {
    const auto& tiles = tables.patterns()[g].tiles;
    tiles_.push_back(tiles);
    for (const std::uint8_t tile : tiles) group_[tile] = int(g);
    const std::size_t k = tiles.size();
    std::vector<std::uint8_t> distance(solver::placements(k));
    // Every placement, in the order of its cells as digits to base 16.
    std::uint8_t cells[8];
    // The shift is done in 32 bits, so a group may hold at most 7 tiles.
    for (std::uint32_t at = 0; at < (1u << (4 * k)); ++at) {
      unsigned used = 0;
      for (std::size_t i = 0; i < k; ++i) {
        // The first tile is the highest digit: with k = 3, at = 0x123 gives cells 1, 2, 3.
        cells[i] = std::uint8_t(at >> (4 * (k - 1 - i)) & 15);
        used |= 1u << cells[i];
      }
      // Two tiles on one cell set the same bit, leaving fewer than k: no real placement, so it has
      // no rank.
      if (std::size_t(__builtin_popcount(used)) != k) continue;
      distance[solver::rankPlacement(cells, k)] = std::uint8_t(tables.distance(g, cells));
    }
    distance_.push_back(std::move(distance));
  }
}

std::size_t ReferenceSolver::bytes() const {
  std::size_t sum = 0;
  for (const auto& d : distance_) sum += d.size();
  return sum;
}

// Reads cellOf_, which must already show the slide. Mirrored, tile 2 takes the place of tile 5:
// with 5 on cell 4, 2 counts as on cell 1, its home.
int ReferenceSolver::groupDistance(int g, bool mirror) const {
  const auto& tiles = tiles_[std::size_t(g)];
  std::uint8_t cells[8];
  // On the mirror, tile t stands where the board has the mirror of t, mirrored.
  for (std::size_t i = 0; i < tiles.size(); ++i)
    cells[i] = std::uint8_t(mirror ? mirrorCell(cellOf_[mirrorTile(tiles[i])]) : cellOf_[tiles[i]]);
  return distance_[std::size_t(g)][solver::rankPlacement(cells, tiles.size())];
}

ReferenceSolver::Result ReferenceSolver::solve(const solver::Board& board) {
  board_ = board;
  for (int cell = 0; cell < 16; ++cell) cellOf_[board[std::size_t(cell)]] = cell;
  nodes_ = 0;
  // depthFirst() tests for the goal only after a slide, so a solved board must be answered here.
  if (manhattan(board_) == 0) return {};
  int sum = 0, mirrorSum = 0;
  for (int g = 0; g < int(solver::groupCount); ++g) {
    sum += h_[g] = groupDistance(g, false);
    mirrorSum += mirrorH_[g] = groupDistance(g, true);
  }
  // Each pass that fails raises the bound to the smallest estimate that exceeded it, so the first
  // solution found is a shortest one. The board must be solvable, or the loop has no end.
  for (int bound = std::max(sum, mirrorSum);;) {
    next_ = 1 << 30;
    if (depthFirst(solver::emptyCell(board_), -1, 0, bound)) return {bound, nodes_};
    bound = next_;
  }
}

bool ReferenceSolver::depthFirst(int empty, int previous, int depth, int bound) {
  for (unsigned around = solver::besideCells[std::size_t(empty)]; around; around &= around - 1) {
    const int from = __builtin_ctz(around);
    // Sliding back the tile just moved would only undo the last step.
    if (from == previous) continue;
    // Counted before pruning, so boards cut off by the bound are included.
    ++nodes_;
    const int tile = board_[std::size_t(from)];
    board_[std::size_t(empty)] = std::uint8_t(tile);
    board_[std::size_t(from)] = 0;
    cellOf_[tile] = empty;
    // One slide changes one group's distance on the board and one on the mirror, possibly a
    // different group; the other sums stay valid.
    const int g = group_[tile], mg = group_[mirrorTile(tile)];
    const int oldH = h_[g], oldMirrorH = mirrorH_[mg];
    h_[g] = groupDistance(g, false);
    int sum = 0, mirrorSum = 0;
    for (int i = 0; i < int(solver::groupCount); ++i) sum += h_[i];
    bool found = false;
    // The board's estimate alone may prune it: its mirror is then not looked up.
    if (const int f = depth + 1 + sum; f > bound) {
      next_ = std::min(next_, f);
    } else {
      mirrorH_[mg] = groupDistance(mg, true);
      for (int i = 0; i < int(solver::groupCount); ++i) mirrorSum += mirrorH_[i];
      if (const int both = depth + 1 + std::max(sum, mirrorSum); both > bound)
        next_ = std::min(next_, both);
      else
        found = sum == 0 || depthFirst(from, empty, depth + 1, bound);
    }
    // Everything is put back before found is returned, so the caller's own restore starts from the
    // state it left.
    h_[g] = oldH;
    mirrorH_[mg] = oldMirrorH;
    board_[std::size_t(from)] = std::uint8_t(tile);
    board_[std::size_t(empty)] = 0;
    cellOf_[tile] = from;
    if (found) return true;
  }
  return false;
}

}  // namespace bench

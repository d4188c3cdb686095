// A 4 x 4 board as the solver sees it: the tile on each cell, row by row, 0
// for the empty cell; the checks a board from outside must pass.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace solver {

using Board = std::array<std::uint8_t, 16>;

// 1 to 15 row by row, the empty cell last.
constexpr Board goalBoard() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}; }

// Whether each of 0 to 15 stands on exactly one cell.
bool isPermutation(const Board& board);

// Whether slides can bring a permutation to the goal: the parity of the
// tiles' permutation (the empty cell as 16) equals the parity of the empty
// cell's distance from its home corner.
bool isSolvable(const Board& board);

// The cell of the empty cell.
int emptyCell(const Board& board);

// Slides `tile` into the empty cell; false (and the board unchanged) when the
// tile is not beside it.
bool slide(Board& board, int tile);

// Whether the tiles, slid in order from `board`, are all legal slides and end
// on the goal.
bool solves(Board board, std::span<const int> tiles);

// A board read from a line of text: 16 whole numbers separated by blanks.
// Either the board, or what is wrong with the line.
struct ParsedBoard {
  std::optional<Board> board;
  std::string error;
};
ParsedBoard parseBoard(std::string_view line);

}  // namespace solver

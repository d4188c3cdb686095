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

// The cells beside each cell (above, left, right, below), as a set of 16 bits.
inline constexpr std::array<std::uint16_t, 16> besideCells = [] {
  std::array<std::uint16_t, 16> sets{};
  for (int cell = 0; cell < 16; ++cell) {
    unsigned set = 0;
    if (cell >= 4) set |= 1u << (cell - 4);
    if (cell % 4 > 0) set |= 1u << (cell - 1);
    if (cell % 4 < 3) set |= 1u << (cell + 1);
    if (cell < 12) set |= 1u << (cell + 4);
    sets[std::size_t(cell)] = std::uint16_t(set);
  }
  return sets;
}();

// The slides that bring `tile` from `cell` home if nothing were in its way.
constexpr int tileDistance(int tile, int cell) {
  const int rows = (tile - 1) / 4 - cell / 4, columns = (tile - 1) % 4 - cell % 4;
  return (rows < 0 ? -rows : rows) + (columns < 0 ? -columns : columns);
}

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

// `text` in double quotes as a message shows it: cut short after a few
// characters (the whole size then said), each byte that is not part of a
// printable UTF-8 character as \xNN, a quote or backslash after a backslash.
std::string quoted(std::string_view text);

// A board read from a line of text: 16 whole numbers separated by blanks.
// Either the board, or what is wrong with the line.
struct ParsedBoard {
  std::optional<Board> board;
  std::string error;
};
ParsedBoard parseBoard(std::string_view line);

}  // namespace solver

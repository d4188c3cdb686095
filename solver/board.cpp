// A 4 x 4 board's checks, slides and reading from text.
#include "solver/board.h"

#include <charconv>

namespace solver {

// Sixteen cells set all sixteen bits only when no tile repeats, so one comparison finds duplicates
// and gaps alike: two 5s and no 9 give 0xFDFF. A tile above 15 returns before it can be shifted
// past the width of `seen`.
bool isPermutation(const Board& board) {
  unsigned seen = 0;
  for (const std::uint8_t tile : board) {
    if (tile > 15) return false;
    seen |= 1u << tile;
  }
  return seen == 0xFFFFu;
}

int emptyCell(const Board& board) {
  for (int cell = 0; cell < 16; ++cell)
    if (board[std::size_t(cell)] == 0) return cell;
  return -1;
}

// With the empty cell as 16, a slide swaps 16 with a tile, which flips both the parity of the
// inversions and that of the distance, so the two stay equal as on the goal. The goal with 15 slid
// right has one inversion and distance 1 and passes; with 14 and 15 swapped it has one and 0 and
// fails.
bool isSolvable(const Board& board) {
  if (!isPermutation(board)) return false;
  int inversions = 0;
  for (int i = 0; i < 16; ++i)
    for (int j = i + 1; j < 16; ++j) {
      const int a = board[std::size_t(i)] == 0 ? 16 : board[std::size_t(i)];
      const int b = board[std::size_t(j)] == 0 ? 16 : board[std::size_t(j)];
      inversions += a > b;
    }
  const int empty = emptyCell(board);
  const int distance = (3 - empty / 4) + (3 - empty % 4);
  return inversions % 2 == distance % 2;
}

// The board must be a permutation: the loop looking for the tile has no bound of its own, and an
// `empty` of -1 would index outside besideCells.
bool slide(Board& board, int tile) {
  if (tile < 1 || tile > 15) return false;
  const int empty = emptyCell(board);
  int cell = 0;
  while (board[std::size_t(cell)] != tile) ++cell;
  if (!(besideCells[std::size_t(empty)] >> cell & 1u)) return false;
  board[std::size_t(empty)] = std::uint8_t(tile);
  board[std::size_t(cell)] = 0;
  return true;
}

// Slides a copy, so the caller's board stays. One check is enough, as a slide only swaps two
// cells.
bool solves(Board board, std::span<const int> tiles) {
  if (!isPermutation(board)) return false;
  for (const int tile : tiles)
    if (!slide(board, tile)) return false;
  return board == goalBoard();
}

std::string quoted(std::string_view text) {
  constexpr std::size_t shownMost = 24;  // characters
  const auto hex = [](unsigned byte) {
    const char* digits = "0123456789abcdef";
    return std::string{'\\', 'x', digits[byte >> 4], digits[byte & 15]};
  };
  std::string out = "\"";
  std::size_t at = 0, shown = 0;
  for (; at < text.size() && shown < shownMost; ++shown) {
    const auto byte = std::uint8_t(text[at]);
    // A well-formed UTF-8 sequence: its length and code point.
    std::size_t length = byte < 0x80                   ? 1
                         : byte >= 0xC2 && byte < 0xE0 ? 2
                         : byte >= 0xE0 && byte < 0xF0 ? 3
                         : byte >= 0xF0 && byte < 0xF5 ? 4
                                                       : 0;
    char32_t code = length == 1 ? byte : length == 2 ? byte & 0x1Fu : length == 3 ? byte & 0x0Fu : byte & 0x07u;
    for (std::size_t i = 1; i < length; ++i) {
      // A sequence cut off by the end of the text reads 0 here, which is no continuation byte, so
      // its length becomes 0.
      const auto next = at + i < text.size() ? std::uint8_t(text[at + i]) : 0;
      if ((next & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      code = code << 6 | (next & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool printable = code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0) &&
                           !(code >= 0xD800 && code < 0xE000) && code <= 0x10FFFF && code != 0xFEFF;
    // Only the first byte is escaped and the next is looked at afresh: E2 before a plain A gives
    // \xe2, then A.
    if (length == 0 || overlong || !printable) {
      out += hex(byte);
      ++at;
    } else {
      if (code == '"' || code == '\\') out += '\\';
      out.append(text.substr(at, length));
      at += length;
    }
  }
  out += '"';
  if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

ParsedBoard parseBoard(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  Board board{};
  std::size_t count = 0, at = 0;
  while (true) {
    while (at < line.size() && blank(line[at])) ++at;
    if (at == line.size()) break;
    std::size_t end = at;
    while (end < line.size() && !blank(line[end])) ++end;
    const std::string_view word = line.substr(at, end - at);
    int value = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The second test refuses a word that only starts with a number, such as 7x.
    if (error != std::errc() || stop != word.data() + word.size())
      return {std::nullopt, quoted(word) + " is not a whole number"};
    if (value < 0 || value > 15) return {std::nullopt, std::to_string(value) + " is not a number from 0 to 15"};
    // Numbers past the sixteenth are counted but not stored, so the message can give the true
    // count.
    if (count < 16) board[count] = std::uint8_t(value);
    ++count;
    at = end;
  }
  if (count != 16) return {std::nullopt, "16 numbers expected, " + std::to_string(count) + " found"};
  // isSolvable() refuses such a board too, so this test comes first to give the right reason.
  if (!isPermutation(board)) return {std::nullopt, "not each of 0 to 15 exactly once"};
  if (!isSolvable(board)) return {std::nullopt, "no slides can solve this board (its tiles are in an odd order)"};
  return {board, {}};
}

}  // namespace solver

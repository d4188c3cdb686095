// The board's pure rules: home cells, the slide test, the tile keys, the
// records sort. No widgets: the tiles' positions themselves are the board.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "game/color.h"

namespace rules {

// The hint's colour: one other than both of the player's colours, that of
// the tiles on their home cells and that of the others (plain colours, a
// system colour resolved).
TColor hintColor(TColor home, TColor away);

struct Cell {
  int left = 0;
  int top = 0;
  friend bool operator==(Cell, Cell) = default;
};

// The board: 4 x 4 cells `step` pixels apart, the first at (8, 8) in the
// board's panel. Where a cell begins, and which cell begins at a place, are
// read here alone.
inline constexpr Cell firstCell = {8, 8};
// Where cell `index` (0 to 15, row by row) begins.
Cell cellAt(int index, int step);
// The cell (0 to 15) that begins at `at`; -1 where none does.
int cellIndex(Cell at, int step);

// The cell where tile `number` belongs in the solved order.
Cell homeCell(int number, int step);

// The tile number a caption names ("7" -> 7); 0 when it names none.
int tileNumber(const std::string& caption);

// Whether the tile may slide sideways into the hole, or up or down.
bool slidesSideways(Cell tile, Cell hole, int step);
bool slidesVertically(Cell tile, Cell hole, int step);

// The tile (1 to 16) a key press clicks: the digit keys of the main block by
// their physical key, keypad 1 to 5 (with NumLock on) as tiles 11 to 15, and
// tile 16, the hidden empty cell, for every other key. A keypad key is known
// by the keypad flag or, where the platform sets none, by its physical key.
struct KeyPress {
  int key = 0;                 // Qt::Key
  bool keypad = false;         // Qt::KeypadModifier
  std::uint32_t scanCode = 0;  // the platform's code of the physical key, 0 if unknown
};
int tileForKey(const KeyPress& press);

// Exchange sort of the records table (ten names with their move counts,
// index 0 the best) by move count, ascending; equal counts keep their order.
template <class Name>
void sortRecords(std::array<Name, 10>& names, std::array<std::int32_t, 10>& counts) {
  for (int pass = 1; pass <= 9; ++pass)
    for (int j = 1; j <= 10 - pass; ++j)
      if (counts[j] < counts[j - 1]) {
        std::swap(counts[j], counts[j - 1]);
        std::swap(names[j], names[j - 1]);
      }
}

}  // namespace rules

// The board's pure rules.
#include "game/rules.h"

#include <charconv>

namespace rules {

Cell cellAt(int index, int step) {
  return {firstCell.left + index % 4 * step, firstCell.top + index / 4 * step};
}

int cellIndex(Cell at, int step) {
  const int left = at.left - firstCell.left, top = at.top - firstCell.top;
  if (left < 0 || top < 0 || left % step != 0 || top % step != 0) return -1;
  const int column = left / step, row = top / step;
  return column < 4 && row < 4 ? row * 4 + column : -1;
}

Cell homeCell(int number, int step) {
  int column = number % 4;
  if (column == 0) column = 4;
  // The row is number / 4 rounded up, taken as a fraction: 4 -> 1, 5 -> 2.
  const int row = number <= 4 ? 1 : number <= 8 ? 2 : number <= 12 ? 3 : 4;
  return {(column - 1) * step + firstCell.left, (row - 1) * step + firstCell.top};
}

int tileNumber(const std::string& caption) {
  int n = 0;
  const auto [end, error] = std::from_chars(caption.data(), caption.data() + caption.size(), n);
  return error == std::errc() && end == caption.data() + caption.size() ? n : 0;
}

bool slidesSideways(Cell tile, Cell hole, int step) {
  return hole.top == tile.top && (hole.left - step == tile.left || hole.left + step == tile.left);
}

bool slidesVertically(Cell tile, Cell hole, int step) {
  return hole.left == tile.left && (hole.top - step == tile.top || hole.top + step == tile.top);
}

namespace {

// The digit (0 to 9) a physical key of the main block's digit row carries,
// or -1. The row is "1" ... "9", "0" on every layout.
int digitRowKey(std::uint32_t scanCode) {
#ifdef _WIN32
  constexpr std::uint32_t first = 0x02;  // set-1 scan code of "1"
#else
  constexpr std::uint32_t first = 10;  // X11/evdev key code of "1"
#endif
  if (scanCode < first || scanCode > first + 9) return -1;
  return int(scanCode - first + 1) % 10;
}

// Whether the physical key is keypad 1 to 5: they are tiles 11 to 15 also
// where the platform leaves the keypad unflagged (Qt 6.4 on Wayland sends
// keypad 1, NumLock on, as a plain 1).
bool keypadTileKey(std::uint32_t scanCode) {
#ifdef _WIN32
  // Set-1 scan codes of keypad 1 to 5; the navigation keys that share them
  // (End, Down, ...) carry the extended bit, 0x100, and differ.
  constexpr std::uint32_t codes[] = {0x4f, 0x50, 0x51, 0x4b, 0x4c};
#else
  // XKB key codes (evdev's plus 8) of keypad 1 to 5, as Qt reports them on
  // X11 and on Wayland alike.
  constexpr std::uint32_t codes[] = {87, 88, 89, 83, 84};
#endif
  for (const std::uint32_t code : codes)
    if (code == scanCode) return true;
  return false;
}

constexpr int qtKey0 = 0x30;  // Qt::Key_0 ... Qt::Key_9 are the ASCII digits
constexpr int qtKey9 = 0x39;

int tileOfDigit(int digit) { return digit == 0 ? 10 : digit; }

}  // namespace

int tileForKey(const KeyPress& press) {
  // A keypad key gives a digit only with NumLock on; with it off it is End,
  // Down, Clear and so on, which click the hidden cell.
  if (press.keypad || keypadTileKey(press.scanCode)) {
    if (press.key >= qtKey0 + 1 && press.key <= qtKey0 + 5) return 10 + (press.key - qtKey0);
    return 16;
  }
  if (const int digit = digitRowKey(press.scanCode); digit >= 0) return tileOfDigit(digit);
  // Without a physical key code (a synthesised event), the key itself tells.
  if (press.scanCode == 0 && press.key >= qtKey0 && press.key <= qtKey9) return tileOfDigit(press.key - qtKey0);
  return 16;
}

TColor hintColor(TColor home, TColor away) {
  // Blue, else green, else purple: of three, one differs from both.
  for (const TColor color : {clBlue, colorRGB(0, 128, 0), colorRGB(128, 0, 128)})
    if (color != home && color != away) return color;
  return clBlue;  // not reached
}

}  // namespace rules

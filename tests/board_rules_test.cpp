// The board's pure rules: home cells, slides, tile keys, the records sort.
#include <gtest/gtest.h>

#include <string>

#include "game/rules.h"

using rules::Cell;

// Tiles count from 1 and fill the rows from the left, 57 apart, starting at 8. Tile 6 has n - 1 =
// 5, so column 1, row 1, at {65, 65}.
TEST(BoardRules, HomeCellOfEveryTileIsItsBuiltCell) {
  for (int n = 1; n <= 16; ++n) {
    const Cell home = rules::homeCell(n, 57);
    EXPECT_EQ(home, (Cell{8 + 57 * ((n - 1) % 4), 8 + 57 * ((n - 1) / 4)})) << "tile " << n;
  }
}

// Cell indices count from 0, unlike tile numbers.
TEST(BoardRules, EachCellIsReadBackAndNoPlaceBetweenThem) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(rules::cellIndex(rules::cellAt(i, 57), 57), i) << "cell " << i;
  // Index 6 is column 2, row 1: 8 + 2 * 57 = 122 and 8 + 57 = 65.
  EXPECT_EQ(rules::cellAt(6, 57), (Cell{122, 65}));
  // Places a pixel off a cell, and places on the 57 grid but just outside the board: -49 is 8 -
  // 57, 236 is 8 + 4 * 57.
  for (const Cell off : {Cell{9, 8}, Cell{8, 64}, Cell{-49, 8}, Cell{236, 8}, Cell{8, 236}, Cell{7, 7}})
    EXPECT_EQ(rules::cellIndex(off, 57), -1) << off.left << "," << off.top;
}

// 0 means "no tile", which is free because tiles start at 1. A leading digit is not enough: "1a"
// is not 1.
TEST(BoardRules, TileNumberReadsOnlyWholeNumbers) {
  EXPECT_EQ(rules::tileNumber("10"), 10);
  EXPECT_EQ(rules::tileNumber("16"), 16);
  EXPECT_EQ(rules::tileNumber(""), 0);
  EXPECT_EQ(rules::tileNumber("1a"), 0);
}

// A tile slides if it is exactly 57 away along one axis and level on the other; 179 is 114 away.
TEST(BoardRules, OnlyOrthogonalNeighboursSlide) {
  const Cell hole{65, 65};
  struct Row {
    Cell tile;
    bool sideways, vertical;
  } rows[] = {
      {{8, 65}, true, false},     // left of the hole
      {{122, 65}, true, false},   // right
      {{65, 8}, false, true},     // above
      {{65, 122}, false, true},   // below
      {{8, 8}, false, false},     // diagonal
      {{179, 65}, false, false},  // two away in the row
      {{65, 179}, false, false},  // two away in the column
      {{65, 65}, false, false},   // the hole itself
  };
  for (const Row& r : rows) {
    EXPECT_EQ(rules::slidesSideways(r.tile, hole, 57), r.sideways) << r.tile.left << "," << r.tile.top;
    EXPECT_EQ(rules::slidesVertically(r.tile, hole, 57), r.vertical) << r.tile.left << "," << r.tile.top;
  }
}

// Names travel with their counts, and ties keep their order: b stays before c at 3.
TEST(BoardRules, RecordsSortIsStableAndAscending) {
  std::array<std::string, 10> names = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  std::array<std::int32_t, 10> counts = {5, 3, 3, 9999, 9999, 9999, 9999, 9999, 9999, -2};
  rules::sortRecords(names, counts);
  EXPECT_EQ(counts, (std::array<std::int32_t, 10>{-2, 3, 3, 5, 9999, 9999, 9999, 9999, 9999, 9999}));
  EXPECT_EQ(names, (std::array<std::string, 10>{"j", "b", "c", "a", "d", "e", "f", "g", "h", "i"}));
}

// Blue is preferred, then green, then purple. Two colours can rule out at most two of the three,
// so one is left.
TEST(BoardRules, TheHintsColourDiffersFromBothOfThePlayersColours) {
  const TColor green = colorRGB(0, 128, 0), purple = colorRGB(128, 0, 128);
  const struct Row {
    TColor home, away, hint;
  } rows[] = {
      {clRed, clBlack, clBlue},  // the colours a game starts with
      {clBlue, clBlack, green}, {clRed, clBlue, green},   {clBlue, green, purple},
      {green, clBlue, purple},  {green, clBlack, clBlue}, {clBlue, clBlue, green},
  };
  for (const Row& row : rows) EXPECT_EQ(rules::hintColor(row.home, row.away), row.hint) << row.home << " " << row.away;
}

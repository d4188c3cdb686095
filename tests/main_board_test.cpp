// Tile moves through the main window's one click routine: which tiles
// slide, what is counted, how captions are coloured, and the solve test.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "tests/main_window_support.h"

namespace {

constexpr TColor untouched = colorRGB(1, 2, 3);
constexpr TColor home = colorRGB(200, 0, 0);
constexpr TColor away = colorRGB(0, 0, 200);

// A board that no single move solves, with the hole in cell `hole`.
std::array<int, 16> scrambledWithHoleAt(int hole) {
  std::array<int, 16> cells{};
  int next = 15;
  for (int i = 0; i < 16; ++i) cells[std::size_t(i)] = i == hole ? 16 : next--;
  return cells;
}

class MainBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    w->TrueColor = home;
    w->FalseColor = away;
    GameState = QStringLiteral("playgame");
  }
  MainWindowHarness w;
};

}  // namespace

TEST_F(MainBoard, OnlyTheHolesOrthogonalNeighboursMove) {
  struct Case {
    const char* where;
    int hole;
    std::vector<int> movable;  // cells
  } cases[] = {
      {"top-left corner", 0, {1, 4}}, {"bottom-right corner", 15, {11, 14}},
      {"top edge", 1, {0, 2, 5}},     {"left edge", 8, {4, 9, 12}},
      {"inside", 5, {1, 4, 6, 9}},    {"inside, lower right", 10, {6, 9, 11, 14}},
  };
  for (const Case& c : cases) {
    for (int cell = 0; cell < 16; ++cell) {
      if (cell == c.hole) continue;
      const auto board = scrambledWithHoleAt(c.hole);
      setBoard(*w.window, board);
      MoveCount = 0;
      w->Panel1Click(w->tile(board[std::size_t(cell)]));
      const bool movable = std::find(c.movable.begin(), c.movable.end(), cell) != c.movable.end();
      const auto after = boardOf(*w.window);
      EXPECT_EQ(after[std::size_t(c.hole)] == board[std::size_t(cell)], movable) << c.where << ", cell " << cell;
      EXPECT_EQ(MoveCount, movable ? 1 : 0) << c.where << ", cell " << cell;
      if (movable) {
        EXPECT_EQ(after[std::size_t(cell)], 16) << "the hole takes the tile's place";
      }
    }
  }
}

TEST_F(MainBoard, AClickThatMovesNothingStillRecoloursAndRewritesTheCounter) {
  // Diagonal to the hole, and two away in its row.
  for (int cell : {0, 7}) {
    const auto board = scrambledWithHoleAt(5);
    setBoard(*w.window, board);
    BevelPanel* t = w->tile(board[std::size_t(cell)]);
    t->setCaptionColor(untouched);
    MoveCount = 42;
    w->lblXod->setCaption(QStringLiteral("stale"));
    w->Panel1Click(t);
    EXPECT_EQ(boardOf(*w.window), board);
    EXPECT_EQ(MoveCount, 42);
    EXPECT_EQ(t->captionColor(), away);
    EXPECT_EQ(w->lblXod->caption(), QStringLiteral("42"));
  }
}

TEST_F(MainBoard, DuringAShuffleMovesAreNotCountedNorShown) {
  const auto board = scrambledWithHoleAt(15);
  setBoard(*w.window, board);
  GameState = QStringLiteral("newgame");
  MoveCount = 3;
  w->lblXod->setCaption(QStringLiteral("3"));
  w->Panel1Click(w->tile(board[14]));
  EXPECT_EQ(boardOf(*w.window)[15], board[14]);
  EXPECT_EQ(MoveCount, 3);
  EXPECT_EQ(w->lblXod->caption(), QStringLiteral("3"));
}

TEST_F(MainBoard, CaptionColourFollowsArrivalAndDeparture) {
  // Tiles 1 and 2 swapped, so no move here solves the board.
  setBoard(*w.window, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 13, 14, 15, 12});
  for (int n = 1; n <= 16; ++n) w->tile(n)->setCaptionColor(untouched);
  w->Panel1Click(w->tile(12));  // arrives home
  EXPECT_EQ(w->tile(12)->captionColor(), home);
  w->Panel1Click(w->tile(15));  // leaves home for the hole at the bottom right
  EXPECT_EQ(w->tile(15)->captionColor(), away);
  w->Panel1Click(w->tile(15));  // and comes back
  EXPECT_EQ(w->tile(15)->captionColor(), home);
  EXPECT_EQ(w->tile(1)->captionColor(), untouched) << "a tile never clicked keeps its colour";
}

TEST_F(MainBoard, RecolorTilesColoursTheFifteenTilesOnly) {
  setBoard(*w.window, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  for (int n = 1; n <= 16; ++n) w->tile(n)->setCaptionColor(untouched);
  MoveCount = 9;
  w->lblXod->setCaption(QStringLiteral("9"));
  const auto board = boardOf(*w.window);
  w->RecolorTiles();
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(w->tile(n)->captionColor(), n <= 2 ? away : home) << n;
  EXPECT_EQ(w->tile(16)->captionColor(), untouched);
  EXPECT_EQ(boardOf(*w.window), board);
  EXPECT_EQ(w->lblXod->caption(), QStringLiteral("9"));
}

TEST_F(MainBoard, ASolvedBoardIsFoundAtTheNextClickAndReshuffles) {
  // As a shuffle may leave it: solved, and the state back to play. The
  // table is full of better results, so no name is asked for.
  w->RecordNum.fill(0);
  setBoard(*w.window, solvedBoard);
  MoveCount = 5;
  w->Panel1Click(w->tile(11));  // diagonal to the hole: no move, but the test runs
  EXPECT_EQ(MoveCount, 0) << "a new game began";
  EXPECT_NE(boardOf(*w.window), solvedBoard);
  EXPECT_EQ(GameState, QStringLiteral("playgame"));
}

TEST_F(MainBoard, ClickingATileWithTheMouseSlidesIt) {
  w->show();
  const auto board = scrambledWithHoleAt(15);
  setBoard(*w.window, board);
  MoveCount = 0;
  QTest::mouseClick(w->tile(board[11]), Qt::LeftButton);
  QTest::mouseClick(w->tile(board[14]), Qt::RightButton);
  EXPECT_EQ(boardOf(*w.window)[15], board[11]);
  EXPECT_EQ(MoveCount, 1) << "only the left button clicks";
  EXPECT_EQ(w->lblXod->caption(), QStringLiteral("1"));

  // A press on a tile whose release comes off it, on the hole beside it, is no click.
  const auto before = boardOf(*w.window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
  ASSERT_EQ(before[11], 16) << "the hole";
  BevelPanel* tile = w->tile(before[10]);
  const QPoint onTile = tile->mapTo(w.window.get(), tile->rect().center());
  QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, onTile);
  QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, onTile + QPoint(TileStep, 0));
  EXPECT_EQ(boardOf(*w.window), before);
  EXPECT_EQ(MoveCount, 1);
}

// The shuffle: a random walk of 1501 uncounted clicks seeded by the clock,
// with events flowing, and the close of the program in the middle of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <set>

#include "tests/window_support.h"

namespace {

// A position is reachable from the solved board exactly when the parity of
// the tiles' permutation matches the parity of the hole's row distance from
// the bottom.
bool isLegalPosition(const std::array<int, 16>& cells) {
  if (std::set<int>(cells.begin(), cells.end()).size() != 16 || cells[0] == 0) return false;
  int inversions = 0, holeRow = 0;
  for (int i = 0; i < 16; ++i) {
    if (cells[std::size_t(i)] == 16) holeRow = i / 4;
    for (int j = i + 1; j < 16; ++j)
      if (cells[std::size_t(i)] != 16 && cells[std::size_t(j)] != 16 && cells[std::size_t(i)] > cells[std::size_t(j)])
        ++inversions;
  }
  return (inversions + (3 - holeRow)) % 2 == 0;
}

}  // namespace

TEST(Shuffle, LeavesALegalBoardReadyToPlay) {
  for (std::time_t seconds : {0, 1, 1700000000, 2000000000}) {
    MainWindowHarness w(seconds);
    MoveCount = 17;
    w->NewGame();
    EXPECT_EQ(MoveCount, 0);
    EXPECT_EQ(w->lblXod->caption(), QStringLiteral("0"));
    EXPECT_EQ(w->ProgressBar->value(), 0);
    EXPECT_EQ(GameState, QStringLiteral("playgame"));
    EXPECT_TRUE(w->btnNew->isEnabled());
    const auto cells = boardOf(*w.window);
    EXPECT_TRUE(isLegalPosition(cells)) << "seed " << seconds;
    EXPECT_NE(cells, solvedBoard);
  }
}

TEST(Shuffle, PracticallyEveryTileIsColouredForItsPlace) {
  MainWindowHarness w;
  w->TrueColor = colorRGB(9, 9, 9);
  w->FalseColor = colorRGB(8, 8, 8);
  w->NewGame();
  int matching = 0;
  for (int n = 1; n <= 15; ++n) {
    const auto cell = boardOf(*w.window);
    const bool atHome = cell[std::size_t(n - 1)] == n;
    matching += w->tile(n)->captionColor() == (atHome ? w->TrueColor : w->FalseColor) ? 1 : 0;
  }
  EXPECT_EQ(matching, 15);
}

TEST(Shuffle, TheSameSecondDrawsTheSameWalk) {
  MainWindowHarness a(1234567), b(1234567), c(1234568);
  for (auto* w : {&a, &b, &c}) {
    setBoard(*w->window, solvedBoard);
    (*w)->NewGame();
  }
  EXPECT_EQ(boardOf(*a.window), boardOf(*b.window));
  EXPECT_NE(boardOf(*a.window), boardOf(*c.window));
  // The walk starts from where the last game left the tiles.
  const auto first = boardOf(*a.window);
  a->NewGame();
  EXPECT_NE(boardOf(*a.window), first);
}

TEST(Shuffle, RunsWithEventsFlowingAndTheNewButtonDisabled) {
  MainWindowHarness w;
  w->show();
  bool sawRunning = false;
  QTimer::singleShot(0, [&] {
    sawRunning = GameState == QStringLiteral("newgame") && !w->btnNew->isEnabled();
    // The player's clicks during the shuffle act as uncounted steps.
    w->Panel1Click(w->tile(1));
  });
  QTest::mouseClick(w->btnNew, Qt::LeftButton);
  EXPECT_TRUE(sawRunning);
  EXPECT_EQ(MoveCount, 0);
  EXPECT_TRUE(w->btnNew->isEnabled());
}

TEST(Shuffle, ClosingTheProgramDuringAShuffleStopsItAndEndsCleanly) {
  MainWindowHarness w;
  w->show();
  int closes = 0;
  struct CloseCounter : QObject {
    int* count;
    explicit CloseCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Close) ++*count;
      return false;
    }
  } counter(&closes);
  w->installEventFilter(&counter);

  bool closedMidShuffle = false;
  QApplication::setQuitOnLastWindowClosed(true);
  QTimer::singleShot(0, [&] {
    // Queued now, it runs inside the shuffle's first pass over pending events.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          closedMidShuffle = GameState == QStringLiteral("newgame");
          w->btnClose->click();
        },
        Qt::QueuedConnection);
    QTest::mouseClick(w->btnNew, Qt::LeftButton);
  });
  const int status = QApplication::exec();  // the program's message loop
  QApplication::setQuitOnLastWindowClosed(false);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(closedMidShuffle);
  EXPECT_LT(w->ProgressBar->value(), 2) << "the shuffle stopped at once";
}

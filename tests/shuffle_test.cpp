// The shuffle: a random walk of 1501 uncounted clicks seeded by the clock,
// with events flowing, and the close of the program in the middle of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <vector>
#include "frame/quiet_progress.h"

#include "tests/main_window_support.h"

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

// The board after the first `clicks` clicks of a shuffle seeded with
// `seconds` from `cells`: each click is on tile (draw % 15) + 1, and slides
// it when it stands beside the hole.
std::array<int, 16> walked(std::array<int, 16> cells, std::time_t seconds, int clicks) {
  std::mt19937 random{std::mt19937::result_type(seconds)};
  for (int i = 0; i < clicks; ++i) {
    const int tile = int(random() % 15) + 1;
    const auto at = std::size_t(std::find(cells.begin(), cells.end(), tile) - cells.begin());
    const auto hole = std::size_t(std::find(cells.begin(), cells.end(), 16) - cells.begin());
    const bool sideways = at / 4 == hole / 4 && (at + 1 == hole || hole + 1 == at);
    const bool vertically = at % 4 == hole % 4 && (at + 4 == hole || hole + 4 == at);
    if (sideways || vertically) std::swap(cells[at], cells[hole]);
  }
  return cells;
}

// Notes, on a clock, each repaint of a window that its own filters let
// through (filters installed later run first), and what its progress bar
// showed each time it painted.
class PaintLog : public QObject {
 public:
  PaintLog(QWidget* window, QuietProgressBar* bar, std::function<qint64()> clock)
      : window_(window), bar_(bar), clock_(std::move(clock)) {
    window->installEventFilter(this);
    bar->installEventFilter(this);
  }
  std::vector<qint64> repaintsAt;
  std::vector<int> barValues;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::UpdateRequest) repaintsAt.push_back(clock_());
    if (watched == bar_ && event->type() == QEvent::Paint) barValues.push_back(bar_->progress());
    return false;
  }

 private:
  QWidget* const window_;
  QuietProgressBar* const bar_;
  const std::function<qint64()> clock_;
};

}  // namespace

TEST(Shuffle, Makes1501ClicksAndMovesTheProgressBarEvery15) {
  // A seed whose last click slides a tile, so that one click less shows.
  std::time_t seconds = 1700000000;
  while (walked(solvedBoard, seconds, 1500) == walked(solvedBoard, seconds, 1501)) ++seconds;
  MainWindowHarness w(seconds);
  setBoard(*w.window, solvedBoard);

  std::vector<int> values;
  std::vector<std::array<int, 16>> boards;  // the board as each value is shown
  QObject::connect(w->ProgressBar, &QuietProgressBar::progressChanged, [&](int value) {
    values.push_back(value);
    boards.push_back(boardOf(*w.window));
  });
  w->NewGame();

  std::vector<int> expected(100);
  std::iota(expected.begin(), expected.end(), 1);
  expected.push_back(0);  // the finished shuffle empties the bar
  EXPECT_EQ(values, expected);
  // Value v is shown once click 15 v (counted from 0) is made.
  for (std::size_t v = 1; v <= std::min<std::size_t>(100, boards.size()); ++v)
    EXPECT_EQ(boards[v - 1], walked(solvedBoard, seconds, int(15 * v + 1))) << "value " << v;
  EXPECT_EQ(boardOf(*w.window), walked(solvedBoard, seconds, 1501));
}

TEST(Shuffle, LeavesALegalBoardReadyToPlay) {
  for (std::time_t seconds : {0, 1, 1700000000, 2000000000}) {
    MainWindowHarness w(seconds);
    MoveCount = 17;
    w->NewGame();
    EXPECT_EQ(MoveCount, 0);
    EXPECT_EQ(w->lblXod->caption(), QStringLiteral("0"));
    EXPECT_EQ(w->ProgressBar->progress(), 0);
    EXPECT_EQ(GameState, QStringLiteral("playgame"));
    EXPECT_TRUE(w->btnNew->isEnabled());
    const auto cells = boardOf(*w.window);
    EXPECT_TRUE(isLegalPosition(cells)) << "seed " << seconds;
    EXPECT_NE(cells, solvedBoard);
  }
}

// Each tile is coloured for the place the shuffle left it on, and its cell
// tells a reader whether that is its own.
TEST(Shuffle, EveryTileIsColouredAndDescribedForItsPlace) {
  MainWindowHarness w;
  w->TrueColor = colorRGB(9, 9, 9);
  w->FalseColor = colorRGB(8, 8, 8);
  for (int game = 0; game < 2; ++game) {
    w->NewGame();
    const auto cell = boardOf(*w.window);
    int home = 0;
    for (int n = 1; n <= 15; ++n) {
      const bool atHome = cell[std::size_t(n - 1)] == n;
      home += atHome;
      EXPECT_EQ(w->tile(n)->captionColor(), atHome ? w->TrueColor : w->FalseColor) << n;
      // (The cell a reader is at tells the new game first.)
      const int at = int(std::find(cell.begin(), cell.end(), n) - cell.begin());
      if (at == w->ParentPanel->readingCell()) continue;
      const QString described = w->ParentPanel->cellDescription(at);
      EXPECT_TRUE(described.startsWith(atHome ? QStringLiteral("на своём месте") : QStringLiteral("не на своём месте")))
          << n << ": " << described.toStdString();
    }
    EXPECT_LT(home, 15) << "a shuffled board";
  }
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

  std::vector<int> values;
  QObject::connect(w->ProgressBar, &QuietProgressBar::progressChanged, [&](int value) { values.push_back(value); });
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
  EXPECT_LT(w->ProgressBar->progress(), 2) << "the shuffle stopped at once";
  for (int value : values) EXPECT_LT(value, 2) << "the bar went on after the close";
  EXPECT_EQ(GameState, QStringLiteral("newgame")) << "the shuffle never finished";
  EXPECT_FALSE(w->btnNew->isEnabled()) << "the shuffle never finished";
}

TEST(Shuffle, TheShuffleShowsItsProgressAtMostOncePerFrame) {
  // The frames are told by a clock of the test's own, which the shuffle's
  // progress drives: each step of the bar (15 clicks) takes 2 ms, so a frame
  // of 16 ms is 8 steps of the bar and the shuffle some 12 frames. The
  // machine's own speed plays no part.
  QuietProgressBar* bar = nullptr;  // once the window stands
  const auto clock = [&bar] { return bar ? qint64(bar->progress()) * 2 : 0; };
  TempFolder dir;
  MainSettings settings;
  settings.registryFile = dir.path() / "kvadron.reg";
  settings.languageFile = dir.path() / "languages.ini";
  settings.clock = [] { return std::time_t(1700000000); };
  settings.decimalSeparator = U'.';
  settings.help = false;  // no search after the shuffle
  settings.frameClock = clock;
  TfrmMain w(std::move(settings));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(50);  // the first paint
  bar = w.ProgressBar;

  PaintLog log(&w, w.ProgressBar, clock);
  w.NewGame();
  const std::vector<qint64> repaintsAt = log.repaintsAt;
  const std::vector<int> barValues = log.barValues;

  ASSERT_GE(repaintsAt.size(), 5u) << "the window must be repainted while the shuffle runs";
  for (std::size_t i = 1; i < repaintsAt.size(); ++i)
    EXPECT_GE(repaintsAt[i] - repaintsAt[i - 1], 16)
        << "repaint " << i << " at " << repaintsAt[i] << " ms: more than one in a frame";
  ASSERT_GE(barValues.size(), 5u) << "the progress bar must be painted while the shuffle runs";
  EXPECT_TRUE(std::is_sorted(barValues.begin(), barValues.end())) << "the progress only rises";
  EXPECT_GT(barValues.back(), barValues.front()) << "the progress is seen rising";
}

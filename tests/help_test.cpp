// The help a stuck player asks for: the hint on fixed boards and its light,
// the word that a search is under way, the demonstration's pace and what
// stops it, the records a helped game does not enter, the shortest
// solution told at the solve, and the search's work stopped by a slide,
// New and the end of the window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <tuple>

#include "app/help.h"
#include "dialogs/ufrmInput.h"
#include "frame/announce.h"
#include "frame/text_fill.h"
#include "game/rules.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

using namespace std::chrono_literals;

namespace {

solver::Board solverBoard(const std::array<int, 16>& cells) {
  solver::Board board{};
  for (std::size_t i = 0; i < 16; ++i) board[i] = std::uint8_t(cells[i] == 16 ? 0 : cells[i]);
  return board;
}

// Solved but for the last row's 14 and 15, each one cell left: two slides.
constexpr std::array<int, 16> twoFromSolved = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 14, 15};
constexpr std::array<int, 16> oneFromSolved = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15};
// The empty cell went up the last column, along the top row and down the
// first: nine slides, the only shortest way back.
constexpr std::array<int, 16> nineFromSolved = {5, 1, 2, 3, 9, 6, 7, 4, 13, 10, 11, 8, 16, 14, 15, 12};

// Tiles 15, 11 and 12 turned once round the bottom right square: 12, 15,
// 11 and 12 again is the only shortest way back.
constexpr std::array<int, 16> turnedSquare = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 11, 13, 14, 12, 16};

// A board that needs 80 slides, the most any board needs: its search takes
// many seconds, so it is under way whenever a test looks. Tile 12 is beside
// the empty cell.
constexpr std::array<int, 16> eightyFromSolved = {16, 12, 9, 13, 15, 11, 10, 14, 3, 7, 5, 6, 4, 8, 2, 1};

// A search's answer arrives through the event loop; the bound is only there
// so that a fault fails instead of hanging (the first test program to run
// builds the tables).
template <class Done>
bool waitFor(Done done) {
  return QTest::qWaitFor(done, 60000);
}

// The help's clock, moved by the test alone.
class TestClock final : public HelpClock {
 public:
  void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> then) override {
    due_.push_back({now_ + delay, ++order_, context, std::move(then)});
  }
  std::chrono::milliseconds now() const override { return now_; }
  // Moves the clock on by `by`, calling in their turn what falls due.
  void advance(std::chrono::milliseconds by) {
    const auto until = now_ + by;
    while (true) {
      const auto next = std::min_element(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
        return std::tie(a.when, a.order) < std::tie(b.when, b.order);
      });
      if (next == due_.end() || next->when > until) break;
      Due due = std::move(*next);
      due_.erase(next);
      now_ = due.when;
      if (due.context) due.then();
    }
    now_ = until;
  }

 private:
  struct Due {
    std::chrono::milliseconds when;
    unsigned order;
    QPointer<QObject> context;
    std::function<void()> then;
  };
  std::vector<Due> due_;
  std::chrono::milliseconds now_{0};
  unsigned order_ = 0;
};

// Closes every modal window that opens while it lives, and counts them.
class ModalCloser {
 public:
  ModalCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ++count;
        modal->close();
      }
    });
    timer_.start(10);
  }
  int count = 0;

 private:
  QTimer timer_;
};

// The program's own times, on the test's clock.
HelpTimes timesOn(std::shared_ptr<HelpClock> clock) {
  HelpTimes times;
  times.clock = std::move(clock);
  return times;
}

class Help : public ::testing::Test {
 protected:
  Help() : clock(std::make_shared<TestClock>()), w(1700000000, shippedLanguages(), true, timesOn(clock)) {}
  void SetUp() override {
    w->show();
    // The board has the keys' focus, as a reader's cell needs.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    QCoreApplication::processEvents();  // the reader has come to the board
    QObject::connect(w->StatusBar1, &QStatusBar::messageChanged, [this](const QString& text) {
      if (!text.isEmpty()) shown << text;
    });
    // What a screen reader is told, and the cell where.
    setAnnouncementListener([this](const QAccessibleEvent& event) {
      if (event.type() != QAccessible::Focus) return;
      if (QAccessibleInterface* where = QAccessible::accessibleInterface(event.uniqueId()))
        told.push_back({where->text(QAccessible::Name), where->rect().center()});
    });
    w->RecordUser.fill(QStringLiteral("Пусто"));
    w->RecordNum.fill(9999);  // any solve is a record
  }
  void TearDown() override { setAnnouncementListener(nullptr); }
  // `cells` as the board of a game just shuffled.
  void startOn(const std::array<int, 16>& cells) {
    setBoard(*w.window, cells);
    MoveCount = 0;
    w->help().newGame(solverBoard(cells));
  }
  // A game whose first board's search is over, played on to `cells`.
  void playOnTo(const std::array<int, 16>& cells) {
    startOn(nineFromSolved);
    ASSERT_TRUE(waitFor([&] { return w->help().shortest().has_value(); }));
    setBoard(*w.window, cells);
  }
  void press(int key) { sendKey(w.window.get(), key, Qt::NoModifier, 0, QString()); }
  QString status() const { return w->StatusBar1->currentMessage(); }
  bool told_at(const QString& text, int tile) const {
    const QRect cell(w->tile(tile)->mapToGlobal(QPoint(0, 0)), w->tile(tile)->size());
    return std::any_of(told.begin(), told.end(),
                       [&](const auto& t) { return t.first == speakable(text) && cell.contains(t.second); });
  }
  const SolutionSearch::Activity& search() const { return *w->help().search().activity(); }
  // The search has nothing under way nor waiting.
  bool searchIdle() const { return !search().busy; }

  std::shared_ptr<TestClock> clock;
  MainWindowHarness w;
  // Every message of the status bar, in turn.
  QStringList shown;
  std::vector<std::pair<QString, QPoint>> told;
};

const QString searching = QStringLiteral("Ищу кратчайшее решение…");

}  // namespace

TEST_F(Help, TheHintNamesTheNextTileOfAShortestSolutionLightsItAndTellsAReaderThere) {
  const struct Row {
    int language;
    std::array<int, 16> board;
    int tile;
    const char16_t* told;
  } rows[] = {
      {1, oneFromSolved, 15, u"Подсказка: фишка 15. До решения 1 ход."},
      {1, twoFromSolved, 14, u"Подсказка: фишка 14. До решения 2 хода."},
      {1, nineFromSolved, 13, u"Подсказка: фишка 13. До решения 9 ходов."},
      {2, twoFromSolved, 14, u"Hint: tile 14. 2 moves to the solution."},
      {2, oneFromSolved, 15, u"Hint: tile 15. 1 move to the solution."},
      {3, twoFromSolved, 14, u"Підказка: фішка 14. До розв’язку 2 ходи."},
  };
  for (const Row& row : rows) {
    w->ApplyLanguage(row.language);
    startOn(row.board);
    w->StatusBar1->clearMessage();
    press(PlayerHelp::HintKey);
    const QString hint = QString::fromUtf16(row.told);
    waitFor([&] { return status() == hint; });
    EXPECT_EQ(status(), hint);
    EXPECT_TRUE(told_at(hint, row.tile)) << "a reader hears it at the hinted tile";
    EXPECT_EQ(boardOf(*w.window), row.board) << "a hint moves nothing";
    EXPECT_EQ(w->tile(row.tile)->captionColor(), clBlue) << "the hinted tile in a third colour";
    EXPECT_TRUE(w->help().used());
  }
  // Once the light is out, the tile shows its place again.
  clock->advance(1500ms);
  EXPECT_EQ(w->tile(14)->captionColor(), w->FalseColor);

  // A player whose tiles off their home cells are blue gets another colour.
  w->ApplyLanguage(1);
  w->FalseColor = clBlue;
  w->RecolorTiles();
  startOn(twoFromSolved);
  press(PlayerHelp::HintKey);
  ASSERT_TRUE(waitFor([&] { return status().startsWith(QStringLiteral("Подсказка")); }));
  EXPECT_EQ(w->tile(14)->captionColor(), rules::hintColor(w->TrueColor, clBlue));
  EXPECT_NE(w->tile(14)->captionColor(), clBlue);
}

// F2 pressed while a button has the keys, as a tile key there: the hint is
// told from the board, which takes the focus, not held until the player
// comes back to it.
TEST_F(Help, AHintAskedFromAButtonIsToldFromTheBoard) {
  startOn(twoFromSolved);
  ASSERT_TRUE(waitFor([&] { return w->help().shortest().has_value(); }));  // the hint comes with the key
  w->btnRecords->setFocus();
  ASSERT_FALSE(w->ParentPanel->hasFocus());
  press(PlayerHelp::HintKey);
  const QString hint = QStringLiteral("Подсказка: фишка 14. До решения 2 хода.");
  ASSERT_TRUE(waitFor([&] { return status() == hint; }));
  EXPECT_TRUE(w->ParentPanel->hasFocus());
  QCoreApplication::processEvents();  // the board's own focus-in has had its turn
  EXPECT_EQ(QAccessible::queryAccessibleInterface(w->ParentPanel)->text(QAccessible::Name), speakable(hint))
      << "coming from the button, the reader hears the hint first";
}

// A player who asks at every slide: each new hint puts the earlier one's
// light out, and a tile hinted again before its earlier light is out keeps
// the new light its own full time (a slide draws the tile that slid as
// its place says).
TEST_F(Help, EachHintLightsOneTileItsFullTime) {
  startOn(turnedSquare);
  ASSERT_TRUE(waitFor([&] { return w->help().shortest().has_value(); }));
  const auto lit = [&](int tile) { return w->tile(tile)->captionColor() == clBlue; };
  const auto hinted = [&](int tile) {
    press(PlayerHelp::HintKey);
    return waitFor([&] { return lit(tile); });
  };
  const auto litTiles = [&] {
    int count = 0;
    for (int tile = 1; tile <= 15; ++tile) count += lit(tile);
    return count;
  };
  // A slide of another tile than the hinted one, and a hint on that board.
  ASSERT_TRUE(hinted(12));
  w->Panel1Click(w->tile(11));
  press(PlayerHelp::HintKey);
  ASSERT_TRUE(waitFor([&] { return status() == QStringLiteral("Подсказка: фишка 11. До решения 5 ходов."); }));
  EXPECT_TRUE(lit(11));
  EXPECT_EQ(litTiles(), 1) << "the light of 12 is out";
  w->Panel1Click(w->tile(11));  // back to the turned square

  int before = 0;
  for (const int tile : {12, 15, 11}) {
    ASSERT_TRUE(hinted(tile)) << tile;
    if (before) {
      EXPECT_FALSE(lit(before)) << "the light of " << before << " is out once " << tile << " is hinted";
    }
    w->Panel1Click(w->tile(tile));
    before = tile;
  }
  // Tile 12 again, half way through the first hint's light.
  clock->advance(800ms);
  ASSERT_TRUE(hinted(12));
  clock->advance(700ms);  // the first light's time is over
  EXPECT_TRUE(lit(12)) << "the second hint of tile 12 is still lit";
  clock->advance(799ms);
  EXPECT_TRUE(lit(12)) << "for 1.5 s";
  clock->advance(1ms);
  EXPECT_FALSE(lit(12)) << "and goes out at the end of its own time";
}

TEST_F(Help, AHintedGameEntersNoRecordAndSaysSo) {
  startOn(twoFromSolved);
  ASSERT_TRUE(waitFor([&] { return w->help().shortest().has_value(); }));
  press(PlayerHelp::HintKey);
  ASSERT_TRUE(waitFor([&] { return status().startsWith(QStringLiteral("Подсказка")); }));
  int nameWindows = 0;
  const OnModal noName([&](QWidget* modal) {
    if (modal) {
      ++nameWindows;
      modal->close();
    }
  });
  QStringList told;  // what the board tells a screen reader
  setAnnouncementListener([&](const QAccessibleEvent& event) {
    if (event.type() == QAccessible::DescriptionChanged && event.object() == w->ParentPanel)
      told << QAccessible::queryAccessibleInterface(w->ParentPanel)->text(QAccessible::Description);
  });
  w->Panel1Click(w->tile(14));
  w->Panel1Click(w->tile(15));
  EXPECT_EQ(nameWindows, 0);
  EXPECT_EQ(w->RecordNum[0], 9999);
  // With the next game: the move, the solve and the help's sentences, each
  // with one full stop, in words a reader names no symbol of.
  EXPECT_EQ(told.back(), QStringLiteral("15 влево, 2. Собрано! Ходов 2. Кратчайшее решение, 2 хода. С подсказкой "
                                        "игра не входит в рекорды. Новая игра. Ходов 0"));
  // One sentence after the other, each for 2.5 s; the last stays.
  const QStringList said = {QStringLiteral("Решено за 2 хода."), QStringLiteral("Кратчайшее решение — 2 хода."),
                            QStringLiteral("С подсказкой игра не входит в рекорды.")};
  EXPECT_EQ(status(), said[0]) << "the first at once";
  for (const auto& [after, now] : {std::pair{2499ms, 0}, {1ms, 1}, {2499ms, 1}, {1ms, 2}, {10000ms, 2}}) {
    clock->advance(after);
    EXPECT_EQ(status(), said[now]) << after.count() << " ms later";
  }
  EXPECT_EQ(shown.mid(shown.size() - 3), said);
  EXPECT_EQ(MoveCount, 0) << "the next game has begun";
  EXPECT_FALSE(w->help().used()) << "and it is not helped";

  // What the help shows after the solve is not overwritten by the solve's
  // later sentences.
  w->RecordNum.fill(0);  // no record, no name entry
  startOn(twoFromSolved);
  ASSERT_TRUE(waitFor([&] { return w->help().shortest().has_value(); }));
  w->Panel1Click(w->tile(14));
  w->Panel1Click(w->tile(15));  // solved: its first sentence, the second 2.5 s later
  ASSERT_EQ(status(), said[0]);
  startOn(oneFromSolved);
  ASSERT_TRUE(waitFor([&] { return w->help().shortest().has_value(); }));
  press(PlayerHelp::HintKey);
  const QString hint = QStringLiteral("Подсказка: фишка 15. До решения 1 ход.");
  ASSERT_TRUE(waitFor([&] { return status() == hint; }));
  clock->advance(10000ms);  // the solve's later sentences' times are over
  EXPECT_EQ(status(), hint);
}

TEST_F(Help, AGameAloneToldItsShortestSolutionAndEntersTheRecords) {
  startOn(twoFromSolved);
  ASSERT_TRUE(waitFor([&] { return w->help().shortest().has_value(); }));
  EXPECT_EQ(*w->help().shortest(), 2);
  int nameWindows = 0;
  QString nameWindowSays;  // what a screen reader hears with the window's title
  const OnModal name([&](QWidget* modal) {
    if (modal) {
      ++nameWindows;
      if (auto* input = qobject_cast<TfrmInput*>(modal))
        nameWindowSays = QAccessible::queryAccessibleInterface(input->UserNameText)->text(QAccessible::Name);
      modal->close();
    }
  });
  // The long way round: tile 10 down and up again, then the two.
  for (const int tile : {10, 10, 14, 15}) w->Panel1Click(w->tile(tile));
  EXPECT_EQ(nameWindows, 1);
  EXPECT_EQ(nameWindowSays, QStringLiteral("Собрано! Ходов 4. Кратчайшее решение, 2 хода. Имя игрока"));
  EXPECT_EQ(w->RecordNum[0], 4);
  const QStringList said = {QStringLiteral("Решено за 4 хода."), QStringLiteral("Кратчайшее решение — 2 хода.")};
  EXPECT_EQ(status(), said[0]);
  clock->advance(2500ms);
  EXPECT_EQ(status(), said[1]);
  EXPECT_EQ(shown.mid(shown.size() - 2), said);
  // The next game played, the solve's sentence is no longer true of the board.
  w->Panel1Click(w->tile(1));
  EXPECT_EQ(status(), QString()) << "the last game's solve leaves the status bar";
}

// Asked for, and slid before any hint appeared: the game is the player's
// own. So is one where F2 on a solved board showed nothing.
TEST_F(Help, AGameCountsAsHelpedOnlyOnceAHintWasShown) {
  startOn(solvedBoard);
  press(PlayerHelp::HintKey);
  clock->advance(300ms);
  QTest::qWait(50);
  EXPECT_FALSE(w->help().used()) << "no hint on a solved board";
  EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();

  startOn(twoFromSolved);
  press(PlayerHelp::HintKey);
  w->Panel1Click(w->tile(14));  // before the answer came
  QTest::qWait(50);
  EXPECT_FALSE(w->help().used());
  int nameWindows = 0;
  const OnModal name([&](QWidget* modal) {
    if (modal) {
      ++nameWindows;
      modal->close();
    }
  });
  w->Panel1Click(w->tile(15));
  EXPECT_EQ(nameWindows, 1);
  EXPECT_EQ(w->RecordNum[0], 2);
}

TEST_F(Help, TheDemonstrationPlaysAShortestSolutionFourSlidesASecondAndItsGameEntersNoRecord) {
  startOn(nineFromSolved);
  const ModalCloser nameWindows;
  press(PlayerHelp::DemonstrationKey);
  ASSERT_TRUE(waitFor([&] { return w->help().demonstrating(); }));
  EXPECT_FALSE(w->help().used()) << "not before its first slide";
  clock->advance(249ms);
  EXPECT_EQ(MoveCount, 0);
  clock->advance(1ms);
  EXPECT_EQ(MoveCount, 1);
  EXPECT_TRUE(w->help().used());
  clock->advance(750ms);
  EXPECT_EQ(MoveCount, 4) << "four slides a second";
  clock->advance(1250ms);  // the last of the nine solves
  // A reader hears a slide by its tile at most once a second, counted on
  // the clock that paces the slides: of the first eight, the first and the fifth.
  QStringList tilesTold;
  for (const auto& [name, at] : told)
    if (bool tile = false; name.toInt(&tile), tile) tilesTold << name;
  EXPECT_EQ(tilesTold, (QStringList{QStringLiteral("13"), QStringLiteral("2")}));
  const QStringList said = {QStringLiteral("Решено за 9 ходов."), QStringLiteral("Кратчайшее решение — 9 ходов."),
                            QStringLiteral("С подсказкой игра не входит в рекорды.")};
  clock->advance(5000ms);
  EXPECT_EQ(status(), said.back());
  EXPECT_EQ(shown.mid(shown.size() - 3), said);
  EXPECT_EQ(nameWindows.count, 0);
  EXPECT_EQ(w->RecordNum[0], 9999);
  EXPECT_EQ(MoveCount, 0) << "the next game has begun";
}

// An answer not ready in 0.3 s is said to be searched for, whatever the
// board; one known at once is not.
TEST_F(Help, ASearchTakingLongerThanAMomentIsSaid) {
  const struct Row {
    const char* what;
    std::array<int, 16> first, asked;  // the game's first board, and the board when the key is pressed
    bool firstKnown;                   // its search over
    bool said;
  } rows[] = {
      {"the first board, its search not over", twoFromSolved, twoFromSolved, false, true},
      {"a board after slides", nineFromSolved, twoFromSolved, true, true},
      {"the first board, its search over", twoFromSolved, twoFromSolved, true, false},
  };
  for (const Row& row : rows) {
    for (const int key : {PlayerHelp::HintKey, PlayerHelp::DemonstrationKey}) {
      startOn(row.first);
      if (row.firstKnown) {
        ASSERT_TRUE(waitFor([&] { return w->help().shortest().has_value(); })) << row.what;
      }
      setBoard(*w.window, row.asked);
      w->StatusBar1->clearMessage();
      shown.clear();
      told.clear();
      press(key);
      // Before the event loop can bring any answer.
      clock->advance(299ms);
      EXPECT_TRUE(status().isEmpty()) << row.what;
      clock->advance(1ms);
      EXPECT_EQ(status() == searching, row.said) << row.what << ": " << status().toStdString();
      // The answer takes the word back.
      ASSERT_TRUE(waitFor([&] {
        return key == PlayerHelp::HintKey ? status().startsWith(QStringLiteral("Подсказка"))
                                          : w->help().demonstrating();
      })) << row.what;
      EXPECT_NE(status(), searching) << row.what;
      EXPECT_EQ(shown.contains(searching), row.said) << row.what;
      EXPECT_EQ(told_at(searching, 16), row.said) << row.what << ": a reader hears it at the empty cell";
      w->help().stop();
    }
  }
}

TEST_F(Help, ASlideBeforeTheAnswerTakesBackTheWordOfASearchAndNothingElse) {
  for (const int key : {PlayerHelp::HintKey, PlayerHelp::DemonstrationKey}) {
    startOn(twoFromSolved);
    press(key);
    clock->advance(300ms);
    ASSERT_EQ(status(), searching);
    w->Panel1Click(w->tile(14));  // the player slides before the answer comes
    EXPECT_TRUE(status().isEmpty()) << "key " << key << ": " << status().toStdString();
    QTest::qWait(50);
    EXPECT_FALSE(w->help().demonstrating());
    EXPECT_FALSE(w->help().used());

    // What shows in the status bar since (the hint of a control under the
    // pointer) stays.
    startOn(twoFromSolved);
    press(key);
    clock->advance(300ms);
    ASSERT_EQ(status(), searching);
    w->StatusBar1->showMessage(QStringLiteral("Начать новую игру"));
    w->Panel1Click(w->tile(14));
    EXPECT_EQ(status(), QStringLiteral("Начать новую игру")) << "key " << key;
  }
}

// The hint leaves the status bar when a tile slides or a new game begins:
// it is no longer true. What was shown since stays.
TEST_F(Help, TheHintLeavesTheStatusBarWithTheBoardItWasFor) {
  enum Change { slide, newGame, demonstration, slideAfterAnotherText };
  for (const Change change : {slide, newGame, demonstration, slideAfterAnotherText}) {
    startOn(nineFromSolved);
    press(PlayerHelp::HintKey);
    ASSERT_TRUE(waitFor([&] { return status().startsWith(QStringLiteral("Подсказка")); }));
    switch (change) {
      case slide:
        w->Panel1Click(w->tile(13));
        break;
      case newGame:
        w->help().stop();  // as New does
        break;
      case demonstration:
        press(PlayerHelp::DemonstrationKey);
        ASSERT_TRUE(waitFor([&] { return w->help().demonstrating(); }));
        EXPECT_FALSE(status().isEmpty()) << "the hint is true until the first slide";
        clock->advance(250ms);
        ASSERT_EQ(MoveCount, 1);
        break;
      case slideAfterAnotherText:
        w->StatusBar1->showMessage(QStringLiteral("Начать новую игру"));
        w->Panel1Click(w->tile(13));
        break;
    }
    EXPECT_EQ(status(), change == slideAfterAnotherText ? QStringLiteral("Начать новую игру") : QString()) << change;
    w->help().stop();
  }
}

TEST_F(Help, AKeyOrAClickStopsTheDemonstrationAtOnce) {
  for (const bool byKey : {true, false}) {
    startOn(nineFromSolved);
    press(PlayerHelp::DemonstrationKey);
    ASSERT_TRUE(waitFor([&] {
      clock->advance(250ms);
      return MoveCount >= 2;
    })) << byKey;
    if (byKey) {
      press(Qt::Key_7);  // a tile key too: it stops the demonstration and moves nothing
    } else {
      QTest::mousePress(w->Label3, Qt::LeftButton);
      QTest::mouseRelease(w->Label3, Qt::LeftButton);
    }
    EXPECT_FALSE(w->help().demonstrating()) << byKey;
    const auto stoppedAt = boardOf(*w.window);
    const std::int32_t moves = MoveCount;
    clock->advance(1000ms);
    EXPECT_EQ(boardOf(*w.window), stoppedAt) << byKey;
    EXPECT_EQ(MoveCount, moves) << byKey;
    EXPECT_TRUE(w->help().used());
  }
}

TEST_F(Help, NewStopsTheDemonstration) {
  startOn(nineFromSolved);
  press(PlayerHelp::DemonstrationKey);
  ASSERT_TRUE(waitFor([&] {
    clock->advance(250ms);
    return MoveCount >= 1;
  }));
  w->btnNew->click();
  EXPECT_FALSE(w->help().demonstrating());
  EXPECT_FALSE(w->help().used());
  EXPECT_EQ(MoveCount, 0);
}

// F2 pressed again while its search runs joins that search; a slide or New
// stops it at once, and no answer comes.
TEST_F(Help, AHintAskedAgainJoinsItsSearchAndASlideOrNewStopsIt) {
  playOnTo(twoFromSolved);
  ASSERT_TRUE(waitFor([&] { return searchIdle(); }));
  unsigned answered = search().answered, stopped = search().stopped;
  press(PlayerHelp::HintKey);
  press(PlayerHelp::HintKey);
  ASSERT_TRUE(waitFor([&] { return status().startsWith(QStringLiteral("Подсказка")); }));
  ASSERT_TRUE(waitFor([&] { return searchIdle(); }));
  EXPECT_EQ(search().answered, answered + 1) << "one search";
  EXPECT_EQ(search().stopped, stopped);

  for (const bool byNew : {false, true}) {
    playOnTo(eightyFromSolved);
    ASSERT_TRUE(waitFor([&] { return searchIdle(); }));
    answered = search().answered;
    stopped = search().stopped;
    press(PlayerHelp::HintKey);
    clock->advance(200ms);
    ASSERT_TRUE(waitFor([&] { return bool(search().busy); }));
    press(PlayerHelp::HintKey);
    clock->advance(100ms);
    ASSERT_EQ(status(), searching) << "0.3 s after the first key";
    told.clear();
    clock->advance(300ms);
    QTest::qWait(20);  // what a reader is told comes through the event loop
    EXPECT_FALSE(told_at(searching, 16)) << "said once";
    if (byNew) {
      w->btnNew->click();
    } else {
      w->Panel1Click(w->tile(12));
    }
    EXPECT_NE(status(), searching) << byNew;
    // Idle again: after the slide, or once the new game's board is searched.
    ASSERT_TRUE(waitFor([&] { return (!byNew || w->help().shortest().has_value()) && searchIdle(); })) << byNew;
    EXPECT_EQ(search().stopped, stopped + 1) << byNew << ": the one search of the eighty-move board";
    EXPECT_EQ(search().answered, answered + (byNew ? 1 : 0)) << byNew << ": nothing else searched";
  }
}

// The window ends while a search runs: the search stops, the window does
// not wait for it.
TEST_F(Help, TheEndOfTheWindowStopsItsSearch) {
  playOnTo(eightyFromSolved);
  ASSERT_TRUE(waitFor([&] { return searchIdle(); }));
  EXPECT_EQ(w->help().search().priority(), QThread::IdlePriority) << "it runs when nothing else wants the processor";
  const auto activity = w->help().search().activity();
  const unsigned answered = activity->answered, stopped = activity->stopped;
  press(PlayerHelp::HintKey);
  ASSERT_TRUE(waitFor([&] { return bool(activity->busy); }));
  w.window.reset();
  ASSERT_TRUE(waitFor([&] { return !activity->running; }));
  EXPECT_EQ(activity->stopped, stopped + 1);
  EXPECT_EQ(activity->answered, answered);
}

// Nothing of the search starts before the window's first paint.
TEST(HelpSearch, BeginsAfterTheWindowsFirstPaint) {
  MainWindowHarness w(1700000000, shippedLanguages(), true);
  QTest::qWait(20);
  EXPECT_FALSE(w->help().search().started());
  w->show();
  ASSERT_TRUE(waitFor([&] { return w->help().search().started(); }));
  EXPECT_TRUE(waitFor([&] { return w->help().shortest().has_value(); })) << "the shuffle's board searched";
}

// The window ends while the tables are still being built (a cache folder of
// its own, empty): its end stops the build, which leaves no file half
// written.
TEST(HelpSearch, TheEndOfTheWindowStopsTheTablesBuild) {
  TempFolder cache;
  std::shared_ptr<const SolutionSearch::Activity> activity;
  {
    MainSettings settings;
    settings.registryFile = cache.path() / "kvadron.reg";
    settings.languageFile = cache.path() / "languages.ini";
    settings.solverCache = cache.path() / "solver";
    TfrmMain window(std::move(settings));
    window.show();
    activity = window.help().search().activity();
    ASSERT_TRUE(waitFor([&] { return bool(activity->busy); }));
    window.close();
  }
  ASSERT_TRUE(waitFor([&] { return !activity->running; }));
  std::error_code none;
  for (const auto& entry : std::filesystem::directory_iterator(cache.path() / "solver", none))
    EXPECT_EQ(entry.path().extension(), ".bin") << "no temporary file left: " << entry.path().string();
}

TEST(HelpSearch, ANewRequestReplacesTheOneNotYetAnsweredAndStopsItsSearch) {
  SolutionSearch search(std::filesystem::path(testing::TempDir()) / "kvadron-test-cache" / "kvadron");
  search.start();
  const auto activity = search.activity();
  search.newGame(solverBoard(nineFromSolved));
  ASSERT_TRUE(waitFor([&] { return search.shortest().has_value(); }));
  int hardAnswers = 0;
  std::vector<int> answer;
  search.solutionFrom(solverBoard(eightyFromSolved), [&](const std::vector<int>&) { ++hardAnswers; });
  ASSERT_TRUE(waitFor([&] { return bool(activity->busy); }));
  const unsigned stopped = activity->stopped;
  search.solutionFrom(solverBoard(oneFromSolved), [&](const std::vector<int>& tiles) { answer = tiles; });
  ASSERT_TRUE(waitFor([&] { return !answer.empty(); }));
  EXPECT_EQ(answer, std::vector<int>{15});
  EXPECT_EQ(activity->stopped, stopped + 1) << "the eighty-move search gave way at once";
  EXPECT_EQ(hardAnswers, 0);

  // The game's first board, asked again: answered from its own search.
  search.newGame(solverBoard(nineFromSolved));
  ASSERT_TRUE(waitFor([&] { return search.shortest().has_value(); }));
  EXPECT_EQ(*search.shortest(), 9);
  EXPECT_TRUE(search.knows(solverBoard(nineFromSolved)));
  answer.clear();
  search.solutionFrom(solverBoard(nineFromSolved), [&](const std::vector<int>& tiles) { answer = tiles; });
  ASSERT_TRUE(waitFor([&] { return !answer.empty(); }));
  EXPECT_TRUE(solver::solves(solverBoard(nineFromSolved), answer));
  EXPECT_EQ(answer.size(), 9u);

  // A first board whose search gave way to another request is searched
  // again when asked for.
  search.newGame(solverBoard(eightyFromSolved));
  search.solutionFrom(solverBoard(twoFromSolved), [&](const std::vector<int>&) {});
  answer.clear();
  bool firstAnswered = false;
  search.solutionFrom(solverBoard(twoFromSolved), [&](const std::vector<int>& tiles) { answer = tiles; });
  ASSERT_TRUE(waitFor([&] { return !answer.empty(); }));
  search.newGame(solverBoard(nineFromSolved));
  search.solutionFrom(solverBoard(oneFromSolved), [&](const std::vector<int>&) {});
  search.solutionFrom(solverBoard(nineFromSolved),
                      [&](const std::vector<int>& tiles) { firstAnswered = tiles.size() == 9; });
  EXPECT_TRUE(waitFor([&] { return firstAnswered; }));
}

// The help a stuck player asks for: the hint on fixed boards, the
// demonstration and what stops it, the records a helped game does not
// enter, the shortest solution told at the solve, and the search thread
// ended with the window.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAccessible>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include "app/help.h"
#include "dialogs/ufrmInput.h"
#include "frame/announce.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

const std::filesystem::path shippedLanguages =
    std::filesystem::path(KVADRON_TEST_DATA) / ".." / ".." / "resources" / "languages.ini";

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

// A search's answer arrives through the event loop; the bound is only there
// so that a fault fails instead of hanging (the first test program to run
// builds the tables).
template <class Done>
bool waitFor(Done done) {
  return QTest::qWaitFor(done, 60000);
}

class Help : public ::testing::Test {
 protected:
  Help() : w(1700000000, shippedLanguages, true) {}
  void SetUp() override {
    w->show();
    w->help().setSentenceTime(std::chrono::milliseconds(10));
    QObject::connect(w->StatusBar1, &QStatusBar::messageChanged, [this](const QString& text) {
      if (!text.isEmpty()) shown << text;
    });
    w->RecordUser.fill(QStringLiteral("Пусто"));
    w->RecordNum.fill(9999);  // any solve is a record
  }
  // `cells` as the board of a game just shuffled.
  void startOn(const std::array<int, 16>& cells) {
    setBoard(*w.window, cells);
    MoveCount = 0;
    w->help().newGame(solverBoard(cells));
  }
  void press(int key) { sendKey(w.window.get(), key, Qt::NoModifier, 0, QString()); }
  QString status() const { return w->StatusBar1->currentMessage(); }

  // Every message of the status bar, in turn.
  QStringList shown;
  MainWindowHarness w;
};

}  // namespace

TEST_F(Help, TheHintNamesTheNextTileOfAShortestSolutionAndLightsIt) {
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
    const QString told = QString::fromUtf16(row.told);
    waitFor([&] { return status() == told; });
    EXPECT_EQ(status(), told);
    EXPECT_EQ(boardOf(*w.window), row.board) << "a hint moves nothing";
    EXPECT_EQ(w->tile(row.tile)->captionColor(), clBlue) << "the hinted tile in a third colour";
    EXPECT_TRUE(w->help().used());
  }
  w->ApplyLanguage(1);
  // Once the light is out, the tile shows its place again.
  ASSERT_TRUE(waitFor([&] { return w->tile(14)->captionColor() != clBlue; }));
  EXPECT_EQ(w->tile(14)->captionColor(), w->FalseColor);
}

// A player who asks at every slide is hinted the same tile again before the
// first hint's light is out: the new hint keeps its light its own full time.
TEST_F(Help, AHintOfATileHintedAMomentAgoKeepsItsLight) {
  startOn(turnedSquare);
  ASSERT_TRUE(waitFor([&] { return w->help().shortest().has_value(); }));
  QElapsedTimer sinceFirst;
  const auto hinted = [&](int tile) {
    press(PlayerHelp::HintKey);
    return waitFor([&] { return w->tile(tile)->captionColor() == clBlue; });
  };
  const auto waitUntil = [&](qint64 ms) { QTest::qWait(int(std::max<qint64>(0, ms - sinceFirst.elapsed()))); };
  for (const int tile : {12, 15, 11}) {
    ASSERT_TRUE(hinted(tile)) << tile;
    if (!sinceFirst.isValid()) sinceFirst.start();
    w->Panel1Click(w->tile(tile));
  }
  // Tile 12 again, half way through the first hint's light; looked at once
  // that light is out, before its own is.
  waitUntil(800);
  ASSERT_TRUE(hinted(12));
  waitUntil(1700);
  EXPECT_EQ(w->tile(12)->captionColor(), clBlue) << "the second hint of tile 12 is still lit";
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
  setAnnouncementListener(nullptr);
  EXPECT_EQ(nameWindows, 0);
  EXPECT_EQ(w->RecordNum[0], 9999);
  // With the next game: the solve and the help's sentences, each with one
  // full stop, in words a reader names no symbol of.
  EXPECT_EQ(told.back(), QStringLiteral("Собрано! Ходов 2. Кратчайшее решение, 2 хода. С подсказкой "
                                        "игра не входит в рекорды. Новая игра. Ходов 0"));
  const QStringList said = {QStringLiteral("Решено за 2 хода."), QStringLiteral("Кратчайшее решение — 2 хода."),
                            QStringLiteral("С подсказкой игра не входит в рекорды.")};
  waitFor([&] { return status() == said.back(); });
  EXPECT_EQ(shown.mid(shown.size() - 3), said) << "one sentence after the other; the last stays";
  EXPECT_EQ(MoveCount, 0) << "the next game has begun";
  EXPECT_FALSE(w->help().used()) << "and it is not helped";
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
  waitFor([&] { return status() == said.back(); });
  EXPECT_EQ(shown.mid(shown.size() - 2), said);
  // The next game played, the solve's sentence is no longer true of the board.
  w->Panel1Click(w->tile(1));
  EXPECT_EQ(status(), QString()) << "the last game's solve leaves the status bar";
}

TEST_F(Help, TheDemonstrationPlaysAShortestSolutionAndItsGameEntersNoRecord) {
  startOn(nineFromSolved);
  int nameWindows = 0;
  const OnModal noName([&](QWidget* modal) {
    if (modal) {
      ++nameWindows;
      modal->close();
    }
  });
  press(PlayerHelp::DemonstrationKey);
  const QStringList said = {QStringLiteral("Решено за 9 ходов."), QStringLiteral("Кратчайшее решение — 9 ходов."),
                            QStringLiteral("С подсказкой игра не входит в рекорды.")};
  ASSERT_TRUE(waitFor([&] { return status() == said.back(); }));
  EXPECT_EQ(shown.mid(shown.size() - 3), said);
  EXPECT_EQ(nameWindows, 0);
  EXPECT_EQ(w->RecordNum[0], 9999);
  EXPECT_EQ(MoveCount, 0) << "the next game has begun";
}

TEST_F(Help, ASlideBeforeTheAnswerLeavesNoWordOfASearch) {
  for (const int key : {PlayerHelp::HintKey, PlayerHelp::DemonstrationKey}) {
    // The game's shortest solution is not known until the event loop brings it.
    startOn(twoFromSolved);
    press(key);
    ASSERT_EQ(status(), QStringLiteral("Ищу кратчайшее решение…"));
    w->Panel1Click(w->tile(14));  // the player slides before the answer comes
    EXPECT_TRUE(waitFor([&] { return status().isEmpty(); })) << "key " << key << ": " << status().toStdString();
    EXPECT_FALSE(w->help().demonstrating());
  }
}

TEST_F(Help, AKeyOrAClickStopsTheDemonstrationAtOnce) {
  for (const bool byKey : {true, false}) {
    startOn(nineFromSolved);
    press(PlayerHelp::DemonstrationKey);
    ASSERT_TRUE(waitFor([&] { return MoveCount >= 2; })) << byKey;
    if (byKey) {
      press(Qt::Key_7);  // a tile key too: it stops the demonstration and moves nothing
    } else {
      QTest::mousePress(w->Label3, Qt::LeftButton);
      QTest::mouseRelease(w->Label3, Qt::LeftButton);
    }
    EXPECT_FALSE(w->help().demonstrating()) << byKey;
    const auto stoppedAt = boardOf(*w.window);
    const std::int32_t moves = MoveCount;
    QTest::qWait(800);  // three slides' time
    EXPECT_EQ(boardOf(*w.window), stoppedAt) << byKey;
    EXPECT_EQ(MoveCount, moves) << byKey;
    EXPECT_TRUE(w->help().used());
  }
}

TEST_F(Help, NewStopsTheDemonstration) {
  startOn(nineFromSolved);
  press(PlayerHelp::DemonstrationKey);
  ASSERT_TRUE(waitFor([&] { return MoveCount >= 1; }));
  w->btnNew->click();
  EXPECT_FALSE(w->help().demonstrating());
  EXPECT_FALSE(w->help().used());
  EXPECT_EQ(MoveCount, 0);
}

// The window ends while the tables are still being built (a cache folder of
// its own, empty) and while a search runs: its end stops the worker, which
// it waits for, and leaves no file half written.
TEST(HelpSearch, TheEndOfTheWindowStopsTheSearchThread) {
  TempFolder cache;
  {
    MainSettings settings;
    settings.registryFile = cache.path() / "kvadron.reg";
    settings.languageFile = cache.path() / "languages.ini";
    settings.solverCache = cache.path() / "solver";
    TfrmMain window(std::move(settings));
    window.show();
    QTest::qWait(50);
    window.close();
  }
  std::error_code none;
  for (const auto& entry : std::filesystem::directory_iterator(cache.path() / "solver", none))
    EXPECT_EQ(entry.path().extension(), ".bin") << "no temporary file left: " << entry.path().string();
}

TEST(HelpSearch, ANewRequestReplacesTheOneNotYetAnswered) {
  SolutionSearch search(std::filesystem::path(testing::TempDir()) / "kvadron-test-cache" / "kvadron");
  search.newGame(solverBoard(nineFromSolved));
  int firstAnswers = 0;
  std::vector<int> answer;
  search.solutionFrom(solverBoard(twoFromSolved), [&](const std::vector<int>&) { ++firstAnswers; });
  search.solutionFrom(solverBoard(oneFromSolved), [&](const std::vector<int>& tiles) { answer = tiles; });
  ASSERT_TRUE(waitFor([&] { return !answer.empty(); }));
  EXPECT_EQ(answer, std::vector<int>{15});
  QTest::qWait(50);
  EXPECT_EQ(firstAnswers, 0);

  // The game's first board, asked again: answered from its own search.
  search.newGame(solverBoard(nineFromSolved));
  ASSERT_TRUE(waitFor([&] { return search.shortest().has_value(); }));
  EXPECT_EQ(*search.shortest(), 9);
  answer.clear();
  search.solutionFrom(solverBoard(nineFromSolved), [&](const std::vector<int>& tiles) { answer = tiles; });
  ASSERT_TRUE(waitFor([&] { return !answer.empty(); }));
  EXPECT_TRUE(solver::solves(solverBoard(nineFromSolved), answer));
  EXPECT_EQ(answer.size(), 9u);
}

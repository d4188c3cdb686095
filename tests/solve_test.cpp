// Whole games to the end through the real click path: the name entry for a
// record, the table afterwards, and the new shuffle after every solved board.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <csignal>
#include <memory>

#include "app/session_end.h"
#include "dialogs/ufrmInput.h"
#include "store/registry.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// Solved but for tile 15, which stands right of the hole: one move solves it.
constexpr std::array<int, 16> oneMoveFromSolved = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15};

using Names = std::array<QString, 10>;
using Counts = std::array<std::int32_t, 10>;

const Names letters = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
const Counts tens = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

class Solve : public ::testing::Test {
 protected:
  void SetUp() override {
    w->RecordUser.fill(QStringLiteral("Пусто"));
    w->RecordNum.fill(9999);
    GameState = QStringLiteral("playgame");
  }

  // Answers every name window of the next modal run: types `name` and
  // presses the window's button, noting what the window showed.
  std::unique_ptr<OnModal> answerWith(const QString& name) {
    return std::make_unique<OnModal>([this, name](QWidget* modal) {
      auto* input = qobject_cast<TfrmInput*>(modal);
      if (!input) return;
      ++nameWindows;
      shownCount = input->lblXod->text();
      owner = input->parentWidget();
      QTest::keyClicks(input->UserNameText, name);
      QTest::mouseClick(input->cmdClose, Qt::LeftButton);
    });
  }

  // A new shuffled game is under way.
  void expectNewGame() {
    EXPECT_EQ(MoveCount, 0);
    EXPECT_EQ(w->lblXod->caption(), QStringLiteral("0"));
    EXPECT_NE(boardOf(*w.window), solvedBoard);
    EXPECT_EQ(GameState, QStringLiteral("playgame"));
    EXPECT_TRUE(w->btnNew->isEnabled());
  }

  MainWindowHarness w;
  int nameWindows = 0;
  QString shownCount;
  QWidget* owner = nullptr;
};

}  // namespace

TEST_F(Solve, ARecordOnTheEmptyTableAsksForTheNameAndBecomesEntryOne) {
  w->show();
  setBoard(*w.window, oneMoveFromSolved);
  MoveCount = 41;
  const auto answer = answerWith(QStringLiteral("  Ann  "));
  QTest::mouseClick(w->tile(15), Qt::LeftButton);
  EXPECT_EQ(nameWindows, 1);
  EXPECT_EQ(shownCount, QStringLiteral("42"));
  EXPECT_EQ(owner, w.window.get());
  EXPECT_EQ(w->RecordUser[0], QStringLiteral("  Ann  ")) << "the name keeps its blanks, and replaces the offered one";
  EXPECT_EQ(w->RecordNum[0], 42);
  for (std::size_t i = 1; i < 10; ++i) {
    EXPECT_EQ(w->RecordUser[i], QStringLiteral("Пусто"));
    EXPECT_EQ(w->RecordNum[i], 9999);
  }
  expectNewGame();
}

TEST_F(Solve, OnlyAResultBelowTheTenthEntryEntersTheTable) {
  struct Case {
    const char* what;
    std::int32_t result;
    bool asks;
    Names names;
    Counts counts;
  } cases[] = {
      {"equal to the tenth entry", 100, false, letters, tens},
      {"one below the tenth entry",
       99,
       true,
       {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Bo"},
       {10, 20, 30, 40, 50, 60, 70, 80, 90, 99}},
      {"a tie ranks below the entry it ties",
       40,
       true,
       {"A", "B", "C", "D", "Bo", "E", "F", "G", "H", "I"},
       {10, 20, 30, 40, 40, 50, 60, 70, 80, 90}},
      {"best of all",
       1,
       true,
       {"Bo", "A", "B", "C", "D", "E", "F", "G", "H", "I"},
       {1, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
  };
  for (const Case& c : cases) {
    w->RecordUser = letters;
    w->RecordNum = tens;
    nameWindows = 0;
    setBoard(*w.window, oneMoveFromSolved);
    MoveCount = c.result - 1;
    const auto answer = answerWith(QStringLiteral("Bo"));
    w->Panel1Click(w->tile(15));
    EXPECT_EQ(nameWindows, c.asks ? 1 : 0) << c.what;
    EXPECT_EQ(w->RecordUser, c.names) << c.what;
    EXPECT_EQ(w->RecordNum, c.counts) << c.what;
    expectNewGame();
  }
}

TEST_F(Solve, ABoardAShuffleLeavesSolvedIsFoundAtTheNextClickInPlay) {
  const auto answer = answerWith(QStringLiteral("Cy"));
  setBoard(*w.window, solvedBoard);
  MoveCount = 7;
  GameState = QStringLiteral("newgame");
  w->Panel1Click(w->tile(11));  // diagonal to the hole: nothing moves
  EXPECT_EQ(nameWindows, 0) << "no test while shuffling";
  EXPECT_EQ(boardOf(*w.window), solvedBoard);
  GameState = QStringLiteral("playgame");
  w->Panel1Click(w->tile(11));
  EXPECT_EQ(nameWindows, 1);
  EXPECT_EQ(shownCount, QStringLiteral("7"));
  EXPECT_EQ(w->RecordUser[0], QStringLiteral("Cy"));
  EXPECT_EQ(w->RecordNum[0], 7);
  expectNewGame();
}

TEST_F(Solve, ABoardOneMoveFromSolvedIsNotSolved) {
  // Every tile but 15 is home, and 15 stands in the last cell.
  const auto answer = answerWith(QStringLiteral("Cy"));
  setBoard(*w.window, oneMoveFromSolved);
  MoveCount = 7;
  w->Panel1Click(w->tile(1));  // far from the hole: nothing moves
  EXPECT_EQ(nameWindows, 0);
  EXPECT_EQ(boardOf(*w.window), oneMoveFromSolved) << "no new game";
  EXPECT_EQ(MoveCount, 7);
}

TEST_F(Solve, ASessionEndDuringTheNameEntryKeepsTheRecordAndStartsNoShuffle) {
  w->show();
  setBoard(*w.window, oneMoveFromSolved);
  MoveCount = 41;
  // As a session end closes the windows: the modal one first, then the rest.
  const OnModal sessionEnd([this](QWidget* modal) {
    auto* input = qobject_cast<TfrmInput*>(modal);
    ASSERT_NE(input, nullptr);
    QTest::keyClicks(input->UserNameText, QStringLiteral("Di"));
    EXPECT_TRUE(input->close());
    EXPECT_TRUE(w->close());
  });
  w->Panel1Click(w->tile(15));
  EXPECT_TRUE(sessionEnd.ran());
  EXPECT_EQ(w->RecordUser[0], QStringLiteral("Di"));
  EXPECT_EQ(w->RecordNum[0], 42);
  EXPECT_EQ(boardOf(*w.window), solvedBoard) << "no shuffle after the program has closed";
  EXPECT_EQ(MoveCount, 42);
}

#ifndef _WIN32
// Termination signals are POSIX; on Windows the session end above is the
// only way in, and the end-to-end test under Wine sends it for real.
TEST_F(Solve, ATerminationDuringTheNameEntryStillSavesTheRecord) {
  SessionEndWatcher watcher([this] { w->SaveForSession(); }, [this] { w->EndSession(); });
  w->show();
  setBoard(*w.window, oneMoveFromSolved);
  MoveCount = 41;
  const OnModal terminate([](QWidget* modal) {
    auto* input = qobject_cast<TfrmInput*>(modal);
    ASSERT_NE(input, nullptr);
    QTest::keyClicks(input->UserNameText, QStringLiteral("Di"));
    std::raise(SIGTERM);  // before the name is confirmed
  });
  w->Panel1Click(w->tile(15));
  EXPECT_TRUE(terminate.ran());
  EXPECT_FALSE(w->isVisible());
  const store::RegistryKey key("SOFTWARE\\Norvane\\Квадрон v3.0", w.dir.path() / "kvadron.reg");
  EXPECT_EQ(key.readString("User1"), "Di");
  EXPECT_EQ(key.readString("Num1"), "42");
}
#endif

// What a screen reader follows while the game is played from the keyboard:
// the board holds the focus, each move, far key, solve and new shuffle is
// told first, at the cell the reader is at (its twin taking the focus, on
// the same row), the arrows read the board without moving a tile, Space
// and Enter press the tile the reader is at, one element says it is
// focused, and F1 and Tab reach the windows' buttons.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

#include "app/game_speech.h"
#include "dialogs/ufrmAbout.h"
#include "dialogs/ufrmInput.h"
#include "dialogs/ufrmOptions.h"
#include "dialogs/ufrmRecords.h"
#include "frame/announce.h"
#include "tests/accessible_tree.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// A focus event as the reader gets it: the cell and what it says then.
struct Focused {
  QAccessibleInterface* where;
  int row, column;
  QString name, description;
};

class ScreenReader : public ::testing::Test {
 protected:
  void SetUp() override {
    setAnnouncementListener([this](const QAccessibleEvent& event) {
      if (event.type() != QAccessible::Focus) return;
      QAccessibleInterface* where = QAccessible::accessibleInterface(event.uniqueId());
      if (!where || !where->tableCellInterface()) return;
      EXPECT_TRUE(where->state().focused) << "the cell the reader is taken to says it is focused";
      QAccessibleInterface* board = where->parent();
      int focusedCells = 0;
      for (int i = 0; i < board->childCount(); ++i) focusedCells += board->child(i)->state().focused ? 1 : 0;
      EXPECT_EQ(focusedCells, 1) << "no other cell says so";
      focused.push_back({where, where->tableCellInterface()->rowIndex(), where->tableCellInterface()->columnIndex(),
                         where->text(QAccessible::Name), where->text(QAccessible::Description)});
    });
  }
  void TearDown() override { setAnnouncementListener(nullptr); }

  // Shows the window with `cells` on the board, once the board has the focus
  // and the reader has been taken to its cell.
  void start(const std::array<int, 16>& cells) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    ASSERT_TRUE(w->ParentPanel->hasFocus()) << "the board has the focus from the start";
    QCoreApplication::processEvents();
    setBoard(*w.window, cells);
    w->RecolorTiles();
    focused.clear();
  }
  // A key without a physical key code: a digit then acts by its key code.
  void key(int k, const QString& text = {}) { sendKey(w.window.get(), k, Qt::NoModifier, 0, text); }
  const Focused& last() const { return focused.back(); }
  static QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

  MainWindowHarness w;
  std::vector<Focused> focused;
};

// Closes each modal window that comes up while it lives, noting its class
// and whether it came up before the test said its key had been handled.
struct ModalCloser {
  ModalCloser() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      opened = QString::fromLatin1(modal->metaObject()->className());
      openedWithinTheKey = !keyHandled;
      modal->close();
    });
    timer.start(5);
  }
  QTimer timer;
  QString opened;
  bool keyHandled = false, openedWithinTheKey = false;
};

// Tile 4 stands left of the hole in the bottom-right cell; tile 1 is far from it.
constexpr std::array<int, 16> tile4BesideTheHole = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 4, 16};
constexpr std::array<int, 16> tile15BesideTheHole = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15};

}  // namespace

TEST_F(ScreenReader, AMoveAndAFarKeyTwiceInARowAreEachToldFirstWhereTheReaderIs) {
  start(tile4BesideTheHole);
  MoveCount = 6;
  key(Qt::Key_4, QStringLiteral("4"));
  ASSERT_EQ(focused.size(), 1u);
  EXPECT_EQ(boardOf(*w.window)[15], 4) << "the digit moved its tile with the focus on the board";
  EXPECT_EQ(std::pair(last().row, last().column), std::pair(0, 0)) << "the reader stays where it is";
  EXPECT_EQ(last().name, QStringLiteral("4 вправо, 7")) << "the move first, and short";
  EXPECT_EQ(last().description, QStringLiteral("Ряд 1, столбец 1, фишка 1")) << "the cell after it";

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    key(Qt::Key_1, QStringLiteral("1"));
    ASSERT_EQ(focused.size(), std::size_t(2 + i)) << "each press is told";
    EXPECT_EQ(std::pair(last().row, last().column), std::pair(0, 0));
    EXPECT_EQ(last().name, QStringLiteral("Фишка 1 не рядом с пустой клеткой. Ходов 7"));
    EXPECT_EQ(last().description, QStringLiteral("Ряд 1, столбец 1, фишка 1"));
  }
  // A reader speaks no focus that goes to the object it is at, nor to one of
  // the same role, name and place: each press must reach another.
  EXPECT_NE(focused[1].where, focused[2].where);
  EXPECT_NE(focused[0].where, focused[1].where);
  EXPECT_NE(focused[1].where->rect(), focused[2].where->rect());
  // Each twin keeps what it was told: a reader that comes to the first
  // event late still hears the first move.
  EXPECT_EQ(focused[1].where->text(QAccessible::Name), focused[1].name);
  EXPECT_EQ(MoveCount, 7);
}

TEST_F(ScreenReader, SpaceAndEnterPressTheTileTheReaderIsAtAsAClickDoes) {
  start(tile4BesideTheHole);
  MoveCount = 0;
  key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Right), key(Qt::Key_Right);
  ASSERT_EQ(w->ParentPanel->readingCell(), 14) << "the reader is at tile 4, beside the empty cell";
  key(Qt::Key_Space, QStringLiteral(" "));
  EXPECT_EQ(boardOf(*w.window)[15], 4) << "Space slid the tile the reader is at";
  EXPECT_EQ(MoveCount, 1);
  EXPECT_EQ(last().name, QStringLiteral("4 вправо, 1"));
  key(Qt::Key_Space, QStringLiteral(" "));  // the empty cell now: a click on it moves nothing
  EXPECT_EQ(boardOf(*w.window)[15], 4);
  EXPECT_EQ(MoveCount, 1);
  key(Qt::Key_Left), key(Qt::Key_Left);  // tile 14, not beside the empty cell
  key(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(MoveCount, 1) << "a tile away from the empty cell does not move";
  EXPECT_EQ(last().name, QStringLiteral("Фишка 14 не рядом с пустой клеткой. Ходов 1"));
  key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Right);  // tile 4 again
  sendKey(w.window.get(), Qt::Key_Enter, Qt::KeypadModifier, 0, QStringLiteral("\r"));
  EXPECT_EQ(boardOf(*w.window)[14], 4) << "keypad Enter too";
  EXPECT_EQ(MoveCount, 2);
  key(Qt::Key_Left);  // tile 4, beside the empty cell again
  sendKey(w.window.get(), Qt::Key_Space, Qt::ShiftModifier, 0, QStringLiteral(" "));
  EXPECT_EQ(MoveCount, 2) << "Shift with Space is no press";
}

TEST_F(ScreenReader, ArrowsReadTheBoardCellByCellAndMoveNoTile) {
  start(tile4BesideTheHole);
  MoveCount = 3;
  key(Qt::Key_1, QStringLiteral("1"));  // told where the reader is, at tile 1, top left
  const auto board = boardOf(*w.window);
  focused.clear();
  const struct {
    int key;
    int row, column;
    const char16_t* name;
    const char16_t* description;
  } steps[] = {
      {Qt::Key_Right, 0, 1, u"Ряд 1, столбец 2, фишка 2", u"на своём месте. Ходов 3"},
      {Qt::Key_Down, 1, 1, u"Ряд 2, столбец 2, фишка 7", u"не на своём месте. Ходов 3"},
      {Qt::Key_Left, 1, 0, u"Ряд 2, столбец 1, фишка 6", u"не на своём месте. Ходов 3"},
      {Qt::Key_Left, 1, 0, nullptr, nullptr},  // an edge: nothing new to tell
      {Qt::Key_Up, 0, 0, u"Ряд 1, столбец 1, фишка 1", u"на своём месте. Ходов 3"},
      {Qt::Key_Right, 0, 1, u"Ряд 1, столбец 2, фишка 2", u"на своём месте. Ходов 3"},
      {Qt::Key_Right, 0, 2, u"Ряд 1, столбец 3, фишка 3", u"на своём месте. Ходов 3"},
      {Qt::Key_Right, 0, 3, u"Ряд 1, столбец 4, фишка 5", u"не на своём месте. Ходов 3"},
      {Qt::Key_Right, 0, 3, nullptr, nullptr},
      {Qt::Key_Up, 0, 3, nullptr, nullptr},
      {Qt::Key_Down, 1, 3, u"Ряд 2, столбец 4, фишка 9", u"не на своём месте. Ходов 3"},
      {Qt::Key_Down, 2, 3, u"Ряд 3, столбец 4, фишка 13", u"не на своём месте. Ходов 3"},
      {Qt::Key_Down, 3, 3, u"Ряд 4, столбец 4, пусто", u"Ходов 3"},
      {Qt::Key_Down, 3, 3, nullptr, nullptr},
  };
  std::size_t told = 0;
  for (const auto& s : steps) {
    key(s.key);
    if (!s.name) {
      EXPECT_EQ(focused.size(), told) << "an arrow at the edge";
      EXPECT_EQ(w->ParentPanel->readingCell(), s.row * 4 + s.column) << "the reading place stays on the board";
      continue;
    }
    ASSERT_EQ(focused.size(), ++told);
    EXPECT_EQ(std::pair(last().row, last().column), std::pair(s.row, s.column));
    EXPECT_EQ(last().name, QString::fromUtf16(s.name));
    EXPECT_EQ(last().description, QString::fromUtf16(s.description));
  }
  EXPECT_EQ(boardOf(*w.window), board);
  EXPECT_EQ(MoveCount, 3);
  EXPECT_EQ(w->lblXod->caption(), QStringLiteral("3"));

  // A button's letter still presses it: a new game, told at its empty cell.
  key(0x041D, QStringLiteral("н"));
  EXPECT_EQ(MoveCount, 0);
  ASSERT_FALSE(focused.empty());
  EXPECT_EQ(last().name, QStringLiteral("Новая игра. Ходов 0"));
  EXPECT_EQ(std::pair(last().row, last().column), std::pair(3, 3)) << "where the reader was";
}

TEST_F(ScreenReader, TheSolveIsToldWithItsCountWithOrWithoutTheNameEntry) {
  const QString move = QStringLiteral("15 влево, 7");
  for (const bool record : {false, true}) {
    SCOPED_TRACE(record ? "a record: the name entry opens" : "a full table: no name entry");
    start(tile15BesideTheHole);
    w->RecordNum.fill(record ? 9999 : 1);
    MoveCount = 6;
    QString entryDescription, editName;
    std::size_t toldBeforeTheEntry = 0;
    if (record) {
      whenModal<TfrmInput>([&](TfrmInput* input) {
        toldBeforeTheEntry = focused.size();
        entryDescription = QAccessible::queryAccessibleInterface(input)->text(QAccessible::Description);
        editName = QAccessible::queryAccessibleInterface(input->UserNameText)->text(QAccessible::Name);
        input->UserNameText->setText(QStringLiteral("Слепой"));
        input->close();
      });
    }
    w->Panel1Click(w->tile(15));
    if (record) {
      // The move is told before the window opens, which says the solve.
      ASSERT_EQ(toldBeforeTheEntry, 1u);
      EXPECT_EQ(focused[0].name, move);
      // Said once, where every reader comes: after the window's title, at
      // the edit, before its label.
      EXPECT_EQ(editName, QStringLiteral("Собрано! Ходов 7. Имя игрока"));
      EXPECT_EQ(entryDescription, QString());
      EXPECT_EQ(w->RecordUser[0], QStringLiteral("Слепой"));
      ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
      EXPECT_TRUE(w->ParentPanel->hasFocus()) << "the board has the focus again";
      QCoreApplication::processEvents();  // the reader follows the focus back
      ASSERT_FALSE(focused.empty());
      // Coming back from the window, a reader reads the board and the
      // cell's row before the cell: the new game is the board's name then,
      // and the cell says only itself.
      EXPECT_EQ(accessible(w->ParentPanel)->text(QAccessible::Name), QStringLiteral("Новая игра. Ходов 0"));
      EXPECT_EQ(last().name, w->ParentPanel->cellName(last().row, last().column));
      EXPECT_FALSE(last().description.contains(QStringLiteral("Новая игра")));
    } else {
      // A reader that finds two focus events waiting speaks the later
      // alone: the move, first as ever, and the solve are told with the new
      // game; then they are over, and the cell asked for again says only
      // what is true of the new board.
      ASSERT_EQ(focused.size(), 1u);
      EXPECT_EQ(last().name, QStringLiteral("15 влево, 7. Собрано! Ходов 7. Новая игра. Ходов 0"));
      EXPECT_TRUE(QTest::qWaitFor([&] {
        return last().where->text(QAccessible::Name) == QStringLiteral("Новая игра. Ходов 0");
      })) << last().where->text(QAccessible::Name).toStdString();
      EXPECT_EQ(accessible(w->ParentPanel)->text(QAccessible::Description), QStringLiteral("Новая игра. Ходов 0"));
    }
    EXPECT_NE(boardOf(*w.window), solvedBoard);
  }
}

TEST_F(ScreenReader, F1OpensAboutInEveryLanguageAndTheBoardHasTheFocusAfterEachDialog) {
  MainWindowHarness english(1700000000, shippedLanguages());
  english->ApplyLanguage(2);
  for (MainWindowHarness* window : {&w, &english}) {
    TfrmMain& main = *window->window;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const struct {
      const char* what;
      std::function<void()> open;
      const char* dialog;
    } cases[] = {
        {"F1", [&] { sendKey(&main, Qt::Key_F1, Qt::NoModifier, 0, {}); }, "TfrmAbout"},
        {"the Records button", [&] { main.btnRecords->click(); }, "TfrmRecords"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      ModalCloser closer;
      c.open();
      EXPECT_TRUE(QTest::qWaitFor([&closer] { return !closer.opened.isEmpty(); }));
      EXPECT_EQ(closer.opened, QLatin1String(c.dialog));
      ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
      EXPECT_TRUE(main.ParentPanel->hasFocus());
    }
    main.hide();
  }
}

namespace {

// The elements of `window` that say they have the keyboard focus.
std::vector<QAccessibleInterface*> focusedElements(QWidget* window) {
  std::vector<QAccessibleInterface*> focused;
  for (QAccessibleInterface* element : reachableElements(QAccessible::queryAccessibleInterface(window)))
    if (element->state().focused) focused.push_back(element);
  return focused;
}

}  // namespace

TEST_F(ScreenReader, OneElementSaysItIsFocusedAfterTheStartAMoveAndEachDialog) {
  start(tile15BesideTheHole);
  TfrmMain& main = *w.window;
  const auto expectTheCellAlone = [&main](const char* when) {
    SCOPED_TRACE(when);
    const auto focused = focusedElements(&main);
    ASSERT_EQ(focused.size(), 1u) << accessibleTree(QAccessible::queryAccessibleInterface(&main));
    ASSERT_NE(focused[0]->tableCellInterface(), nullptr) << describeElement(focused[0]).toStdString();
    EXPECT_EQ(focused[0]->tableCellInterface()->table(), QAccessible::queryAccessibleInterface(main.ParentPanel));
    EXPECT_TRUE(main.ParentPanel->hasFocus()) << "the board holds the focus";
  };
  expectTheCellAlone("after the start");
  key(Qt::Key_4, QStringLiteral("4"));
  expectTheCellAlone("after a far key");

  w->RecordNum.fill(9999);  // the solve is a record: the name entry opens
  const struct {
    const char* dialog;
    std::function<void()> open;
  } dialogs[] = {
      {"TfrmAbout", [&] { sendKey(&main, Qt::Key_F1, Qt::NoModifier, 0, {}); }},
      {"TfrmRecords", [&] { main.btnRecords->click(); }},
      {"TfrmOptions", [&] { main.btnOptions->click(); }},
      {"TfrmInput", [&] { main.Panel1Click(main.tile(15)); }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.dialog);
    QString opened;
    whenModal<QDialog>([&opened](QDialog* modal) {
      opened = QString::fromLatin1(modal->metaObject()->className());
      if (auto* input = qobject_cast<TfrmInput*>(modal)) input->UserNameText->setText(QStringLiteral("Слепой"));
      modal->close();
    });
    d.open();
    EXPECT_TRUE(QTest::qWaitFor([&opened] { return !opened.isEmpty(); })) << "F1 opens About once its key has returned";
    EXPECT_EQ(opened, QLatin1String(d.dialog));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QCoreApplication::processEvents();
    expectTheCellAlone("after the dialog closed");
  }
  EXPECT_EQ(w->RecordUser[0], QStringLiteral("Слепой")) << "the last dialog came after a real solve";
}

TEST_F(ScreenReader, APressOnAButtonLeavesTheFocusOnTheBoardAndTabReachesEveryButton) {
  start(tile4BesideTheHole);
  const QList<FlatButton*> buttons = w->findChildren<FlatButton*>();
  ASSERT_EQ(buttons.size(), 6);
  for (FlatButton* button : buttons) {
    // Released off the button: nothing is clicked.
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_TRUE(w->ParentPanel->hasFocus()) << button->objectName().toStdString();
  }
  std::vector<QWidget*> reached;
  for (qsizetype i = 0; i <= buttons.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget());
  }
  for (FlatButton* button : buttons)
    EXPECT_NE(std::find(reached.begin(), reached.end(), button), reached.end()) << button->objectName().toStdString();
  EXPECT_EQ(reached.back(), w->ParentPanel) << "Tab comes round to the board again";
}

TEST_F(ScreenReader, F1AloneOpensAboutOnceItsKeyHasBeenHandled) {
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  const struct {
    const char* what;
    Qt::KeyboardModifiers mods;
    bool opens;
  } keys[] = {
      {"F1", Qt::NoModifier, true},
      {"Shift+F1", Qt::ShiftModifier, false},
      {"Ctrl+F1", Qt::ControlModifier, false},
      {"Alt+F1", Qt::AltModifier, false},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.what);
    ModalCloser closer;
    sendKey(w.window.get(), Qt::Key_F1, k.mods, 0, {});
    closer.keyHandled = true;
    QCoreApplication::processEvents();  // what the key queued runs
    if (k.opens) {
      EXPECT_TRUE(QTest::qWaitFor([&closer] { return !closer.opened.isEmpty(); }));
    }
    EXPECT_EQ(closer.opened, k.opens ? QStringLiteral("TfrmAbout") : QString());
    EXPECT_FALSE(closer.openedWithinTheKey);
  }
}

TEST_F(ScreenReader, TheMainWindowIsAWindowNamedByItsTitle) {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.window.get());
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Квадрон v3.3"));
}

TEST_F(ScreenReader, ATileKeyTakesTheFocusBackToTheBoardAndIsToldThereOnce) {
  start(tile4BesideTheHole);
  MoveCount = 6;
  key(Qt::Key_Tab);
  ASSERT_TRUE(w->btnHelp->hasFocus()) << "Tab goes to the button the window reads first";
  key(Qt::Key_A, QStringLiteral("a"));
  EXPECT_TRUE(w->btnHelp->hasFocus()) << "a key that is no tile's leaves the focus";
  focused.clear();
  key(Qt::Key_4, QStringLiteral("4"));
  EXPECT_TRUE(w->ParentPanel->hasFocus());
  QCoreApplication::processEvents();  // the board's own focus-in has had its turn
  ASSERT_EQ(focused.size(), 1u) << "told once, where the reader was";
  EXPECT_EQ(std::pair(last().row, last().column), std::pair(0, 0));
  // Coming from the button, a reader reads the board and the cell's row
  // before the cell: the move is the board's name meanwhile, and the cell
  // says itself and the count.
  QAccessibleInterface* board = accessible(w->ParentPanel);
  EXPECT_EQ(board->text(QAccessible::Name), QStringLiteral("4 вправо, 7"));
  EXPECT_EQ(last().name, QStringLiteral("Ряд 1, столбец 1, фишка 1"));
  EXPECT_EQ(last().description, QStringLiteral("на своём месте. Ходов 7"));
  // The focus leaving, the next move or the next arrow, and the board is
  // itself again.
  const QString own = QStringLiteral("Игровое поле");
  key(Qt::Key_Tab);
  EXPECT_EQ(board->text(QAccessible::Name), own) << "the focus has left";
  key(Qt::Key_Backtab);
  ASSERT_TRUE(w->ParentPanel->hasFocus());
  QCoreApplication::processEvents();
  EXPECT_EQ(board->text(QAccessible::Name), own) << "nothing told: Tab back reads the board";
  key(Qt::Key_Tab);
  key(Qt::Key_4, QStringLiteral("4"));
  QCoreApplication::processEvents();
  ASSERT_EQ(board->text(QAccessible::Name), QStringLiteral("4 влево, 8"));
  key(Qt::Key_4, QStringLiteral("4"));
  EXPECT_EQ(board->text(QAccessible::Name), own) << "the next move";
  EXPECT_EQ(last().name, QStringLiteral("4 вправо, 9")) << "on the board, the move is told at the cell";
  key(Qt::Key_Tab);
  key(Qt::Key_4, QStringLiteral("4"));
  QCoreApplication::processEvents();
  ASSERT_EQ(board->text(QAccessible::Name), QStringLiteral("4 влево, 10"));
  key(Qt::Key_Right);
  EXPECT_EQ(board->text(QAccessible::Name), own) << "the next arrow";
}

TEST_F(ScreenReader, ASolveByAKeyOnAButtonIsToldFirstThenOnlyTheNewGame) {
  start(tile15BesideTheHole);
  w->RecordNum.fill(1);  // a full table: no name entry
  MoveCount = 6;
  key(Qt::Key_Tab);
  ASSERT_FALSE(w->ParentPanel->hasFocus());
  sendKey(w.window.get(), Qt::Key_5, Qt::KeypadModifier, 0, QStringLiteral("5"));  // tile 15
  ASSERT_TRUE(w->ParentPanel->hasFocus());
  QCoreApplication::processEvents();
  QAccessibleInterface* board = accessible(w->ParentPanel);
  EXPECT_EQ(board->text(QAccessible::Name), QStringLiteral("15 влево, 7. Собрано! Ходов 7. Новая игра. Ходов 0"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return board->text(QAccessible::Name) == QStringLiteral("Новая игра. Ходов 0"); }))
      << "once the reader has had the solve, the board holds no old solve: "
      << board->text(QAccessible::Name).toStdString();
}

TEST_F(ScreenReader, TheFocusBackOnTheBoardSaysItsCellNotWhatWasToldBefore) {
  const struct {
    const char* what;
    std::function<void()> away;
  } cases[] = {
      {"Tab to a button and back", [&] { key(Qt::Key_Tab), key(Qt::Key_Backtab); }},
      {"a dialog opened and closed",
       [&] {
         OnModal closeIt([](QWidget* modal) {
           if (modal) modal->close();
         });
         w->btnRecords->click();
       }},
  };
  start(tile4BesideTheHole);
  MoveCount = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    key(Qt::Key_1, QStringLiteral("1"));  // far from the hole: told where the reader is, at tile 1
    ASSERT_EQ(last().name, QStringLiteral("Фишка 1 не рядом с пустой клеткой. Ходов 3"));
    focused.clear();
    c.away();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    ASSERT_TRUE(w->ParentPanel->hasFocus());
    QCoreApplication::processEvents();
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(std::pair(last().row, last().column), std::pair(0, 0));
    EXPECT_EQ(last().name, QStringLiteral("Ряд 1, столбец 1, фишка 1"));
    EXPECT_EQ(last().description, QStringLiteral("на своём месте. Ходов 3"));
    EXPECT_EQ(accessible(w->ParentPanel)->text(QAccessible::Description), QString()) << "the board holds nothing told";
  }
}

TEST_F(ScreenReader, ALanguageChosenMeanwhileIsTheOneTheBoardSpeaksWhenTheFocusComesBack) {
  MainWindowHarness english(1700000000, shippedLanguages());
  TfrmMain& main = *english.window;
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QCoreApplication::processEvents();  // the reader has come to the board
  setBoard(main, tile4BesideTheHole);
  main.RecolorTiles();
  MoveCount = 3;
  sendKey(&main, Qt::Key_1, Qt::NoModifier, 0, QStringLiteral("1"));  // told in Russian
  ASSERT_FALSE(focused.empty());
  ASSERT_EQ(last().name, QStringLiteral("Фишка 1 не рядом с пустой клеткой. Ходов 3"));
  focused.clear();
  OnModal chooseEnglish([](QWidget* modal) {
    auto* options = qobject_cast<TfrmOptions*>(modal);
    if (!options) return;
    options->lstLang->setCurrentRow(1);
    options->close();
  });
  main.btnOptions->click();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QCoreApplication::processEvents();
  ASSERT_FALSE(focused.empty());
  EXPECT_EQ(last().name, QStringLiteral("Row 1, column 1, tile 1"));
  EXPECT_EQ(last().description, QStringLiteral("in its place. Moves made 3"));
}

TEST_F(ScreenReader, AMoveAndANewGameSendTheReaderFewEventsAlwaysTheSame) {
  start(tile4BesideTheHole);
  // A reader has asked for every cell: only those are told of.
  for (int i = 0; i < 16; ++i) accessible(w->ParentPanel)->child(i);
  std::map<QAccessible::Event, int> sent;
  int namesBeforeTheFocus = -1;
  setAnnouncementListener([&](const QAccessibleEvent& event) {
    if (event.type() == QAccessible::Focus) namesBeforeTheFocus = sent[QAccessible::NameChanged];
    ++sent[event.type()];
  });
  // What Qt itself would send for the progress bar and the tiles: a value
  // change for each new value, a description change for each new text.
  int values = 0;
  QObject::connect(w->ProgressBar, &QProgressBar::valueChanged, [&values] { ++values; });
  const auto descriptions = [&] {
    QStringList texts;
    for (int n = 1; n <= 16; ++n) texts << w->tile(n)->accessibleDescription();
    return texts;
  };
  const QStringList before = descriptions();

  std::vector<std::map<QAccessible::Event, int>> moves, games;
  key(Qt::Key_1, QStringLiteral("1"));  // told: the reader's cell is the one it is at from now on
  for (int i = 0; i < 3; ++i) {         // tile 4 into the hole, back, and in again
    sent.clear();
    key(Qt::Key_4, QStringLiteral("4"));
    moves.push_back(sent);
  }
  for (int i = 0; i < 2; ++i) {
    setBoard(*w.window, tile4BesideTheHole);
    key(Qt::Key_4, QStringLiteral("4"));  // a move, so that the count goes back to 0
    sent.clear();
    w->NewGame();
    games.push_back(sent);
    EXPECT_EQ(namesBeforeTheFocus, 17) << "every cell and the reader's twin are told of before the focus";
  }
  const std::map<QAccessible::Event, int> move = {{QAccessible::Focus, 1},
                                                  {QAccessible::NameChanged, 3},
                                                  {QAccessible::DescriptionChanged, 4},
                                                  {QAccessible::ValueChanged, 1}};
  // The twin stands for the reader's cell from now on: what a reader kept
  // of it from its last turn is stale, and it is told of anew.
  for (const auto& m : moves) EXPECT_EQ(m, move) << "the two cells, the board, the twin, the focus, the counter";
  // The board's text cleared, every cell once, the counter, the focus: none
  // of the shuffle's 1501 steps.
  const std::map<QAccessible::Event, int> game = {{QAccessible::Focus, 1},
                                                  {QAccessible::NameChanged, 17},
                                                  {QAccessible::DescriptionChanged, 19},
                                                  {QAccessible::ValueChanged, 1}};
  for (const auto& g : games) EXPECT_EQ(g, game);
  EXPECT_EQ(values, 0) << "the progress bar's value, which a reader reads, stays";
  EXPECT_EQ(descriptions(), before) << "the tiles, which are no objects of the table, tell nothing";
}

TEST(DemonstrationSpeech, TellsASlideByItsTileAloneAndNoMoreThanOnceASecond) {
  QWidget window;
  BoardPanel board(&window, 4, 4, QPoint(8, 8), TileStep);
  BevelPanel counter(&window), tile(&board), hole(&board);
  tile.setCaption(QStringLiteral("7"));
  tile.move(8, 8);
  hole.move(8 + TileStep, 8);
  hole.hide();
  qint64 now = 0;
  GameSpeech speech(&board, &counter, [&now] { return now; });
  QStringList told;  // what the board tells at each slide
  setAnnouncementListener([&](const QAccessibleEvent& event) {
    if (event.type() == QAccessible::DescriptionChanged && event.object() == &board) told << board.told();
  });
  // Four slides a second, then one after a pause; then a slide of the player's own.
  for (const qint64 at : {0, 250, 500, 750, 1000, 1250, 2500}) {
    now = at;
    speech.tellDemonstrated(&tile, &hole);
    if (at == 0) {
      QAccessibleInterface* reader = board.cellInterface(board.readingCell());
      EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("7"));
      EXPECT_EQ(reader->text(QAccessible::Description), QString()) << "the tile alone, not its cell";
    }
  }
  speech.tellSlide(&tile, &hole, 3);
  now = 2600;
  speech.tellDemonstrated(&tile, &hole);
  setAnnouncementListener(nullptr);
  const QString seven = QStringLiteral("7");
  EXPECT_EQ(told, (QStringList{seven, {}, {}, {}, seven, {}, seven, QStringLiteral("7 влево, 3"), seven}));
}

// New pressed by Space: the button, disabled for the shuffle, keeps the
// focus, and with the board unfocused the new game goes out as a text
// value change of the board (a notification through UI Automation); the
// counter's value goes out as a number, never as text of its own.
TEST_F(ScreenReader, NewBySpaceKeepsTheFocusOnNewAndTellsTheNewGameWithoutTheBoard) {
  start(tile4BesideTheHole);
  key(Qt::Key_4, QStringLiteral("4"));  // a move: the new game's count is another
  for (int i = 0; i < 4; ++i) key(Qt::Key_Tab);  // About, Minimise, Close, New
  ASSERT_TRUE(w->btnNew->hasFocus());
  QStringList toldAway;
  std::vector<QMetaType> counts;
  setAnnouncementListener([&](const QAccessibleEvent& event) {
    if (event.type() != QAccessible::ValueChanged) return;
    const QVariant value = static_cast<const QAccessibleValueChangeEvent&>(event).value();
    if (event.object() == w->ParentPanel) toldAway << value.toString();
    if (event.object() == w->lblXod) counts.push_back(value.metaType());
  });
  key(Qt::Key_Space, QStringLiteral(" "));
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->btnNew->hasFocus()) << "the focus stays where Space pressed";
  EXPECT_TRUE(w->btnNew->isEnabled());
  EXPECT_EQ(toldAway, QStringList{w->ParentPanel->told()}) << "the new game, told once where the reader is";
  EXPECT_TRUE(w->ParentPanel->told().contains(QString::number(0)));
  ASSERT_FALSE(counts.empty());
  for (const QMetaType& type : counts) EXPECT_EQ(type, QMetaType::fromType<double>());
}

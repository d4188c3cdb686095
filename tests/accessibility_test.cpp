// What a screen reader finds: the board as a table of cells, the names of
// the buttons, the counter's value and the status bar's text, what a move
// and a solved board tell, presses that return before the click they ask
// for runs, the names of the dialogs' controls, and each window's tree:
// everything in it named, no text twice, read in the order it stands.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <functional>
#include <set>
#include <vector>

#include "dialogs/ufrmAbout.h"
#include "dialogs/ufrmInput.h"
#include "dialogs/ufrmLicense.h"
#include "dialogs/ufrmOptions.h"
#include "dialogs/ufrmRecords.h"
#include "frame/announce.h"
#include "tests/accessible_tree.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// One event as the listener below kept it. The text is taken at the moment of the event, because
// an interface asked later answers with whatever it says by then. `where` is null if neither the
// event's id nor its object led to an interface.
struct Heard {
  QAccessibleInterface* where;
  QAccessible::Event type;
  QString text;  // the description or name told, or the value, as it was then
};
class Accessibility : public ::testing::Test {
 protected:
  // The offscreen platform has no screen reader bridge, so the events are
  // heard where the program hands them to Qt.
  void SetUp() override {
    // The listener captures the fixture itself, so it may not outlive the test; TearDown takes it
    // off again.
    setAnnouncementListener([this](const QAccessibleEvent& event) {
      // An event may carry an interface's id and no QObject, so the id is tried first. Looking up
      // the object alone would lose such events.
      QAccessibleInterface* where = QAccessible::accessibleInterface(event.uniqueId());
      if (!where && event.object()) where = QAccessible::queryAccessibleInterface(event.object());
      // Stays empty for other kinds of event, such as an Alert: heard() must be asked for those
      // without a text, or it finds nothing.
      QString text;
      if (event.type() == QAccessible::ValueChanged)
        text = static_cast<const QAccessibleValueChangeEvent&>(event).value().toString();
      else if (event.type() == QAccessible::DescriptionChanged && where)
        text = where->text(QAccessible::Description);
      else if (event.type() == QAccessible::NameChanged && where)
        text = where->text(QAccessible::Name);
      events.push_back({where, event.type(), text});
    });
  }
  // Runs before gtest destroys the fixture. Left in place, the listener would push into a dead
  // `events` vector.
  void TearDown() override { setAnnouncementListener(nullptr); }
  // An empty `text` matches any text, so this cannot ask whether an empty text was told.
  // Interfaces are compared by pointer, which works because Qt keeps one interface for an object
  // and the board hands out the same one for a cell each time, as the first test checks.
  bool heard(QAccessibleInterface* where, QAccessible::Event type, const QString& text = {}) const {
    for (const Heard& h : events)
      if (h.where == where && h.type == type && (text.isEmpty() || h.text == text)) return true;
    return false;
  }
  // Grows from SetUp on. Tests clear it just before the step they look at, so that what building
  // the window or laying out the board told cannot satisfy a later check.
  std::vector<Heard> events;
};

// Qt creates the interface at the first request and keeps it until the object dies, so the result
// is not the caller's to delete and must not be used after its widget is gone.
QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
QString textOf(QObject* object, QAccessible::Text t) { return accessible(object)->text(t); }

// Row and column count from 0, while the spoken names count from 1: cell(w, 3, 2) is the one told
// as row 4, column 3.
QAccessibleInterface* cell(TfrmMain& w, int row, int column) {
  return accessible(w.ParentPanel)->tableInterface()->cellAt(row, column);
}

// Presses as a screen reader does, through the action interface. The action only queues the click,
// so a caller must run the event loop before looking for its effect. The ASSERTs leave this helper
// alone; the calling test goes on after a failure.
void press(QAccessibleInterface* target) {
  ASSERT_NE(target->actionInterface(), nullptr);
  ASSERT_TRUE(target->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  target->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Tile 15 one step left of its home cell, tiles 1 and 2 swapped.
constexpr std::array<int, 16> nearlySolved = {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15};

}  // namespace

// Checks the board through three interfaces that must agree: the table, its cells and the plain
// list of children. A reader may come by any of them and must meet the same cell.
TEST_F(Accessibility, TheBoardIsATableWhoseCellsSayTheirPlaceAndTile) {
  MainWindowHarness w;
  setBoard(*w.window, nearlySolved);
  w->RecolorTiles();
  QAccessibleInterface* board = accessible(w->ParentPanel);
  EXPECT_EQ(board->role(), QAccessible::Table);
  EXPECT_EQ(board->text(QAccessible::Name), QStringLiteral("Игровое поле"));
  ASSERT_NE(board->tableInterface(), nullptr);
  EXPECT_EQ(board->tableInterface()->rowCount(), 4);
  EXPECT_EQ(board->tableInterface()->columnCount(), 4);
  ASSERT_EQ(board->childCount(), 16) << "the cells are the board's only children";

  // Samples one cell of each kind: the reader's place, a tile away from home, a tile at home, the
  // empty cell and the tile next to it. Tiles that cannot slide, such as the one at 0, 0, are
  // pressable too, since pressing one gets an answer; the empty cell offers no action.
  const struct {
    int row, column;
    const char16_t* name;
    const char16_t* description;
    bool pressable;
  } cells[] = {
      // The reader's place says what was told last first, its own name after it.
      {0, 0, u"Новая игра. Ходов 0", u"Ряд 1, столбец 1, фишка 2", true},
      {0, 1, u"Ряд 1, столбец 2, фишка 1", u"не на своём месте", true},
      {0, 2, u"Ряд 1, столбец 3, фишка 3", u"на своём месте", true},
      {3, 2, u"Ряд 4, столбец 3, пусто", u"", false},
      {3, 3, u"Ряд 4, столбец 4, фишка 15", u"не на своём месте", true},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
    QAccessibleInterface* at = cell(*w.window, c.row, c.column);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->role(), QAccessible::Cell);
    EXPECT_EQ(at->text(QAccessible::Name), QString::fromUtf16(c.name));
    EXPECT_EQ(at->text(QAccessible::Description), QString::fromUtf16(c.description));
    EXPECT_EQ(!at->actionInterface()->actionNames().isEmpty(), c.pressable);
    ASSERT_NE(at->tableCellInterface(), nullptr);
    EXPECT_EQ(at->tableCellInterface()->rowIndex(), c.row);
    EXPECT_EQ(at->tableCellInterface()->columnIndex(), c.column);
    // Row-major, four to a row: row 3, column 2 gives 3 * 4 + 2 = 14.
    const int index = c.row * 4 + c.column;
    EXPECT_EQ(board->child(index), at) << "children go row by row, as the table's indices do";
    EXPECT_EQ(board->indexOfChild(at), index);
    EXPECT_EQ(at->parent(), board);
    // Both rect() and childAt() work in screen coordinates, so the centre of a cell's rectangle
    // must lead back to that cell. A rectangle given relative to the window would fail here.
    const QRect place = at->rect();
    EXPECT_EQ(board->childAt(place.center().x(), place.center().y()), at);
  }
}

// Reads the texts straight from the controls, without events: the buttons first, then the counter
// after a click, then the status bar with and without a message.
TEST_F(Accessibility, ButtonsCounterAndStatusBarSayWhatTheyShow) {
  MainWindowHarness w;
  struct Button {
    QWidget* widget;
    const char16_t* name;
    const char16_t* description;
  } buttons[] = {
      {w->btnHelp, u"О программе (F1)", u"О программе (F1)"},
      {w->btnMin, u"Свернуть", u"Свернуть"},
      {w->btnClose, u"Закрыть", u"Закрыть"},
      {w->btnNew, u"Новая", u"Начать новую игру"},
      {w->btnOptions, u"Настройки", u"Изменить настройки игры"},
  };
  for (const Button& b : buttons) {
    EXPECT_EQ(accessible(b.widget)->role(), QAccessible::Button);
    EXPECT_EQ(textOf(b.widget, QAccessible::Name), QString::fromUtf16(b.name));
    EXPECT_EQ(textOf(b.widget, QAccessible::Description), QString::fromUtf16(b.description));
  }

  // MoveCount is a global, and setting it does not touch the label. The click on 16, the empty
  // cell, makes no move, so the count shown afterwards is still 12 and not 13.
  MoveCount = 12;
  w->Panel1Click(w->tile(16));  // in play, any key shows the count again
  QAccessibleInterface* counter = accessible(w->lblXod);
  EXPECT_EQ(counter->text(QAccessible::Name), QStringLiteral("Ходов 12")) << "the name carries the count";
  EXPECT_EQ(counter->text(QAccessible::Value), QStringLiteral("12"));
  EXPECT_EQ(counter->text(QAccessible::Description), QStringLiteral("Количество сделанных ходов"));
  ASSERT_NE(counter->valueInterface(), nullptr);
  EXPECT_EQ(counter->valueInterface()->currentValue().toInt(), 12);

  EXPECT_EQ(accessible(w->Panel17)->valueInterface(), nullptr) << "no other panel offers a value";
  EXPECT_EQ(accessible(w->Panel17)->text(QAccessible::Value), QString());

  EXPECT_EQ(textOf(w->ProgressBar, QAccessible::Name), QStringLiteral("Перемешивание"));
  QAccessibleInterface* status = accessible(w->StatusBar1);
  EXPECT_EQ(status->role(), QAccessible::StatusBar);
  EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("Строка состояния")) << "named while it shows no hint";
  // The bar's name follows its message and must fall back to the fixed name once the message is
  // cleared; a bar that kept the old hint would pass the first check and fail the last.
  w->StatusBar1->showMessage(QStringLiteral("Начать новую игру"));
  EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("Начать новую игру"));
  w->StatusBar1->clearMessage();
  EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("Строка состояния"));
}

// Follows one press from the action to the events it causes, then a press on a tile that cannot
// slide. The cell interfaces stand for places and not for tiles, so `from` and `to` stay valid
// while 15 goes from one to the other.
TEST_F(Accessibility, APressMovesTheTileOnceTheActionHasReturnedAndTellsTheMove) {
  MainWindowHarness w;
  setBoard(*w.window, nearlySolved);
  w->RecolorTiles();
  MoveCount = 0;
  QAccessibleInterface* from = cell(*w.window, 3, 3);
  QAccessibleInterface* to = cell(*w.window, 3, 2);
  events.clear();
  press(from);
  // The tile is still at index 15 because the click is waiting in the event queue; processEvents
  // below lets it run.
  EXPECT_EQ(boardOf(*w.window)[15], 15) << "nothing moves inside the action";
  QCoreApplication::processEvents();
  EXPECT_EQ(boardOf(*w.window)[14], 15);
  EXPECT_EQ(MoveCount, 1);
  // Both ends of the slide change their names: index 14 gains tile 15, index 15 becomes empty. The
  // board's description gives tile, direction and new count.
  EXPECT_TRUE(heard(to, QAccessible::NameChanged, QStringLiteral("Ряд 4, столбец 3, фишка 15")));
  EXPECT_TRUE(heard(to, QAccessible::DescriptionChanged, QStringLiteral("на своём месте")));
  EXPECT_TRUE(heard(from, QAccessible::NameChanged, QStringLiteral("Ряд 4, столбец 4, пусто")));
  EXPECT_TRUE(heard(accessible(w->lblXod), QAccessible::ValueChanged, QStringLiteral("1")));
  EXPECT_TRUE(heard(accessible(w->ParentPanel), QAccessible::DescriptionChanged, QStringLiteral("15 влево, 1")));

  // A tile away from the empty cell stays, and the board says why.
  events.clear();
  // Cell 0, 0 holds tile 2, and after the first move the empty cell is at 3, 3, so nothing can
  // slide. The refusal is told through the board's description, and the count stays at 1.
  press(cell(*w.window, 0, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(boardOf(*w.window)[0], 2);
  EXPECT_EQ(MoveCount, 1);
  EXPECT_TRUE(heard(accessible(w->ParentPanel), QAccessible::DescriptionChanged,
                    QStringLiteral("Фишка 2 не рядом с пустой клеткой. Ходов 1")));
  // Asked without a text, so a ValueChanged with any value at all would fail this.
  EXPECT_FALSE(heard(accessible(w->lblXod), QAccessible::ValueChanged)) << "the count, unchanged, is no new value";
}

// The last move, the solve and the new game happen within one click, and a reader would hear only
// the latest description. The three must therefore arrive joined in one text.
TEST_F(Accessibility, ASolvedBoardIsToldWithTheNextGameInNoWordsOfACell) {
  MainWindowHarness w;
  // A solve in 42 moves does not beat a stored count of 0. Were the name window to open, the click
  // would wait in it, as nothing in this test closes it.
  w->RecordNum.fill(0);  // no record: the name window stays shut
  setBoard(*w.window, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15});
  // The slide of 15 adds one, which gives the 42 told below; the new game then starts from 0.
  MoveCount = 41;
  events.clear();
  // Called directly and not through press(), so the move, the solve and the shuffle are done when
  // it returns, with no need to run the event loop.
  w->Panel1Click(w->tile(15));
  QAccessibleInterface* board = accessible(w->ParentPanel);
  EXPECT_TRUE(heard(board, QAccessible::Alert));
  EXPECT_NE(boardOf(*w.window), solvedBoard) << "a new game was shuffled";
  // The last move's row and column would read as a cell of the new board.
  EXPECT_EQ(board->text(QAccessible::Description), QStringLiteral("15 влево, 42. Собрано! Ходов 42. Новая игра. Ходов 0"))
      << "the move and the solve are told with the new game";
}

// A modal window runs its own event loop. Opened inside doAction, it would keep the reader's call
// from returning until the user closed it, so the press has to come back with no modal window up.
TEST_F(Accessibility, PressesThatOpenAModalWindowReturnBeforeItOpens) {
  MainWindowHarness w;
  w->show();
  // A record: solving opens the name entry.
  setBoard(*w.window, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15});
  // The last move makes this 4, low enough to enter the fresh records table, and so the name entry
  // opens.
  MoveCount = 3;
  // The targets are fetched once, before either press. The last move stands second because solving
  // starts a new game and replaces the board laid out above.
  struct Case {
    const char* what;
    QAccessibleInterface* target;
    const char* modal;
  } cases[] = {
      {"the Records button", accessible(w->btnRecords), "TfrmRecords"},
      {"the last move", cell(*w.window, 3, 3), "TfrmInput"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString opened;
    press(c.target);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the action came back first";
    // Queued after the press: on Windows a zero timer is a posted event
    // too, so one started before would fire before the modal window opens.
    OnModal closeIt([&opened](QWidget* modal) {
      // With no modal window `opened` stays empty, and the comparison after the loop reports it.
      if (!modal) return;
      opened = QString::fromLatin1(modal->metaObject()->className());
      if (auto* input = qobject_cast<TfrmInput*>(modal)) input->UserNameText->setText(QStringLiteral("Слепой"));
      modal->close();
    });
    while (!closeIt.ran()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The class name shows that the expected window opened, not just some modal one.
    EXPECT_EQ(opened, QLatin1String(c.modal));
  }
  // The name typed before closing must have reached the first row, where the 4 moves rank.
  EXPECT_EQ(w->RecordUser[0], QStringLiteral("Слепой"));
}

// Language 2 is English and 1 is Russian, as the expected texts show. The first part plays on in
// English, so that texts built at a move are covered as well as fixed names; the last part
// switches back with the board at rest.
TEST_F(Accessibility, EverythingToldFollowsTheLanguage) {
  MainWindowHarness w(1700000000, shippedLanguages());
  w->ApplyLanguage(2);
  setBoard(*w.window, nearlySolved);
  w->RecolorTiles();
  // Counted on through both clicks below: 7 after the first, 8 after the solving one. Laying out a
  // new board with setBoard does not reset it.
  MoveCount = 6;
  EXPECT_EQ(textOf(w->ParentPanel, QAccessible::Name), QStringLiteral("Board"));
  EXPECT_EQ(cell(*w.window, 0, 1)->text(QAccessible::Name), QStringLiteral("Row 1, column 2, tile 1"));
  EXPECT_EQ(cell(*w.window, 0, 1)->text(QAccessible::Description), QStringLiteral("out of place"));
  EXPECT_EQ(cell(*w.window, 3, 2)->text(QAccessible::Name), QStringLiteral("Row 4, column 3, empty"));
  EXPECT_EQ(textOf(w->ProgressBar, QAccessible::Name), QStringLiteral("Shuffling"));
  EXPECT_EQ(textOf(w->StatusBar1, QAccessible::Name), QStringLiteral("Status bar"));
  w->Panel1Click(w->tile(15));
  EXPECT_EQ(textOf(w->lblXod, QAccessible::Name), QStringLiteral("Moves made 7"));
  EXPECT_EQ(textOf(w->ParentPanel, QAccessible::Description), QStringLiteral("15 left, 7"));
  // The reader's place is still cell 0, 0. Its name gives way to what the board told last, and its
  // own name moves into the description, pushing out the words about its place; cell 0, 1 keeps
  // them.
  EXPECT_EQ(cell(*w.window, 0, 0)->text(QAccessible::Name), textOf(w->ParentPanel, QAccessible::Description))
      << "the cell the reader is at tells the move first";
  EXPECT_EQ(cell(*w.window, 0, 0)->text(QAccessible::Description), QStringLiteral("Row 1, column 1, tile 2"));
  EXPECT_EQ(cell(*w.window, 0, 1)->text(QAccessible::Description), QStringLiteral("out of place"));
  // Keeps the name entry shut, as nothing here would close it when the board is solved.
  w->RecordNum.fill(0);
  setBoard(*w.window, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15});
  w->Panel1Click(w->tile(15));
  EXPECT_EQ(textOf(w->ParentPanel, QAccessible::Description),
            QStringLiteral("15 left, 8. Solved in 8 moves. New game. Moves made 0"));

  // Back to Russian with no tile moved since: the tiles' places are told anew.
  setBoard(*w.window, nearlySolved);
  w->RecolorTiles();
  // Drops what the layout told, so that the events found below come from the change of language.
  events.clear();
  w->ApplyLanguage(1);
  EXPECT_EQ(cell(*w.window, 0, 1)->text(QAccessible::Description), QStringLiteral("не на своём месте"));
  EXPECT_TRUE(heard(cell(*w.window, 0, 1), QAccessible::DescriptionChanged, QStringLiteral("не на своём месте")))
      << "a reader is told of every cell's new words";
  EXPECT_TRUE(heard(cell(*w.window, 3, 2), QAccessible::NameChanged, QStringLiteral("Ряд 4, столбец 3, пусто")));
  EXPECT_EQ(cell(*w.window, 0, 2)->text(QAccessible::Description), QStringLiteral("на своём месте"));
}

// Looks up controls by object name and compares their accessible names in both languages. These
// are lists, edits, swatches and buttons whose own content would not tell a listener what they are
// for.
TEST_F(Accessibility, TheDialogsNameTheirListsEditsSwatchesAndColourButtons) {
  struct Named {
    const char* control;
    const char16_t* russian;
    const char16_t* english;
  };
  // The ASSERT returns from this lambda and not from the test: a missing control skips the rest of
  // its dialog, while the other dialogs are still checked.
  const auto expectNames = [](QWidget* dialog, std::initializer_list<Named> controls, bool english) {
    for (const Named& n : controls) {
      auto* control = dialog->findChild<QWidget*>(QLatin1String(n.control));
      ASSERT_NE(control, nullptr) << n.control;
      EXPECT_EQ(textOf(control, QAccessible::Name), QString::fromUtf16(english ? n.english : n.russian)) << n.control;
    }
  };
  for (const int language : {1, 2}) {
    SCOPED_TRACE(language == 1 ? "Russian" : "English");
    const bool english = language == 2;
    DialogHarness<TfrmRecords> records(shippedLanguages(), language);
    expectNames(records.show().get(), {{"lstRecords", u"Таблица рекордов", u"High-score table"}}, english);
    DialogHarness<TfrmInput> input(shippedLanguages(), language);
    expectNames(input.show().get(), {{"UserNameText", u"Имя игрока", u"Player name"}}, english);
    DialogHarness<TfrmOptions> options(shippedLanguages(), language);
    // Numbers in the object names do not pair up: swatch Panel5 belongs with button cmdNewColor1,
    // for tiles out of place, and Panel4 with cmdNewColor, for tiles at home.
    expectNames(
        options.show().get(),
        {
            {"lstLang", u"Язык интерфейса", u"Interface language"},
            {"Panel5", u"Цвет фишки не на своём месте", u"Colour of a tile out of place"},
            {"cmdNewColor1", u"Изменить цвет фишки не на своём месте", u"Change the colour of a tile out of place"},
            {"Panel4", u"Цвет фишки на своём месте", u"Colour of a tile in its place"},
            {"cmdNewColor", u"Изменить цвет фишки на своём месте", u"Change the colour of a tile in its place"},
        },
        english);
    DialogHarness<TfrmAbout> about(shippedLanguages(), language);
    expectNames(about.show().get(), {{"memoAbout", u"Об игре", u"About the game"}}, english);
    DialogHarness<TfrmLicense> licence(shippedLanguages(), language);
    expectNames(licence.show().get(),
                {{"memoLicense", u"Текст лицензионного соглашения", u"Text of the licence agreement"}}, english);
  }
}

namespace {

// Qt's own parts of a control (a memo's viewport and scroll bar): the
// control names itself, its parts are Qt's.
bool isQtsOwnPart(QAccessibleInterface* element) {
  for (QAccessibleInterface* at = element; at; at = at->parent())
    if (at->object() && at->object()->objectName().startsWith(QLatin1String("qt_"))) return true;
  return false;
}

// A container only groups what it holds: a reader passes through it.
bool isContainer(QAccessibleInterface* element) {
  return element->role() == QAccessible::Pane || element->role() == QAccessible::Client;
}

// Gives the dialogs one signature, so that they fit the `open` pointer in the table below. The
// dialog dies on return, so `check` must not keep the widget or its interfaces.
template <class Dialog>
void withDialog(int language, const std::function<void(QWidget*)>& check) {
  DialogHarness<Dialog> dialog(shippedLanguages(), language);
  check(dialog.show().get());
}

// To cover another window, add a row here. The main window needs its own lambda because it has
// another harness and gets its language through ApplyLanguage; capturing nothing, the lambda
// converts to a plain function pointer.
const struct {
  const char* name;
  void (*open)(int language, const std::function<void(QWidget*)>& check);
} everyWindow[] = {
    {"main window",
     [](int language, const std::function<void(QWidget*)>& check) {
       MainWindowHarness w(1700000000, shippedLanguages());
       w->ApplyLanguage(language);
       w->show();
       check(w.window.get());
     }},
    {"Records", withDialog<TfrmRecords>},
    {"Name entry", withDialog<TfrmInput>},
    {"Options", withDialog<TfrmOptions>},
    {"About", withDialog<TfrmAbout>},
    {"Licence", withDialog<TfrmLicense>},
};

}  // namespace

// Runs the same checks on the six windows in both languages. A failed check prints the element or
// the whole tree, since a name alone would not show where it stands.
TEST_F(Accessibility, EveryWindowNamesWhatAReaderReachesAndHasNoTextTwice) {
  for (const int language : {1, 2}) {
    for (const auto& window : everyWindow) {
      SCOPED_TRACE(std::string(window.name) + (language == 1 ? ", Russian" : ", English"));
      window.open(language, [](QWidget* form) {
        QAccessibleInterface* root = accessible(form);
        const std::string tree = accessibleTree(root);
        // Made anew for each window and language, so the same text in two windows is no repeat.
        std::set<QString> texts;
        for (QAccessibleInterface* element : reachableElements(root)) {
          if (isQtsOwnPart(element)) continue;
          const QString name = element->text(QAccessible::Name);
          if (!isContainer(element)) {
            EXPECT_FALSE(name.isEmpty()) << describeElement(element).toStdString();
          }
          // Compares static texts with each other only: a button or an edit may share its name
          // with a label. insert() returns false in `second` for a text already in the set.
          if (element->role() == QAccessible::StaticText) {
            EXPECT_TRUE(texts.insert(name).second) << "told twice: " << name.toStdString() << "\n" << tree;
          }
          // Absent, not merely renamed: the pale copy of the title.
          EXPECT_NE(element->object(), FormFrame::of(form)->Label1) << tree;
        }
        EXPECT_EQ(root->text(QAccessible::Name), FormFrame::of(form)->title()) << "the window is named by its title";
      });
    }
  }
}

// Takes the elements in the order the tree gives them and checks it against their positions on
// screen, then makes sure that the expected controls are among them.
TEST_F(Accessibility, TheMainWindowIsReadAlongEachLineAndLineByLine) {
  MainWindowHarness w;
  w->show();
  QAccessibleInterface* root = accessible(w.window.get());
  // The board's cells go row by row (above); here the window's own controls.
  std::vector<QAccessibleInterface*> read;
  // Leaves out containers, cells and the window itself, whose rectangles enclose or lie inside
  // others and so have no place in a left-to-right order.
  for (QAccessibleInterface* element : reachableElements(root))
    if (!isContainer(element) && element->role() != QAccessible::Cell && element != root) read.push_back(element);
  // With fewer than two elements the loop below would compare nothing and pass.
  ASSERT_GE(read.size(), 2u);
  for (std::size_t i = 1; i < read.size(); ++i) {
    const QRect before = read[i - 1]->rect(), now = read[i]->rect();
    // Two elements share a line if their vertical spans overlap, even partly; QRect's bottom() is
    // the last row inside. With `before` spanning 10 to 29, an element with top 20 is on the same
    // line and must start to the right of it, while one with top 30 is on the next line and may
    // start anywhere across.
    const bool sameLine = now.top() <= before.bottom() && before.top() <= now.bottom();
    EXPECT_TRUE(sameLine ? now.left() > before.right() : now.top() > before.bottom())
        << describeElement(read[i]).toStdString() << " is read after " << describeElement(read[i - 1]).toStdString()
        << "\n"
        << accessibleTree(root);
  }
  // The order check cannot notice a control missing from the walk, so presence is checked
  // separately, by object.
  std::set<QObject*> reached;
  for (QAccessibleInterface* element : read) reached.insert(element->object());
  for (QWidget* control :
       std::initializer_list<QWidget*>{w->btnHelp, w->btnMin, w->btnClose, w->btnNew, w->btnRecords, w->btnOptions,
                                       w->ParentPanel, w->lblXod, w->ProgressBar, w->StatusBar1})
    EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString() << " is not read";

  // The legend is read as the counter's label, not as a text of its own.
  EXPECT_FALSE(reached.contains(w->Label3));
  // Each relation is a pair with the related interface first, here the legend that labels the
  // counter. The size is asserted before labels[0] is read.
  const auto labels = accessible(w->lblXod)->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->text(QAccessible::Name), QStringLiteral("Количество ходов"));
}

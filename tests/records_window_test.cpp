// The records window: the list lines, the reset, closing, its texts, and
// the main window's Records button that opens it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QListWidget>
#include <QTest>

#include "dialogs/ufrmRecords.h"
#include "frame/hints.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// Copies the item texts in row order, so that a whole list is compared by one expectation and a
// mismatch prints both lists in full.
QStringList linesOf(const QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

// A line is the rank, padding, the name, " - " and the number. The padding shrinks by two spaces
// when the rank gains a digit: five after "1" to "9", three after "10". The spaces count, as the
// lines are compared exactly.
const QStringList emptyTableLines = {
    QStringLiteral("1     Пусто - 9999"), QStringLiteral("2     Пусто - 9999"), QStringLiteral("3     Пусто - 9999"),
    QStringLiteral("4     Пусто - 9999"), QStringLiteral("5     Пусто - 9999"), QStringLiteral("6     Пусто - 9999"),
    QStringLiteral("7     Пусто - 9999"), QStringLiteral("8     Пусто - 9999"), QStringLiteral("9     Пусто - 9999"),
    QStringLiteral("10   Пусто - 9999"),
};

}  // namespace

TEST(RecordsWindow, EveryControlStandsAtItsPlaceWithItsTexts) {
  DialogHarness<TfrmRecords> harness;
  TfrmRecords& d = *harness.get();
  // Each row gives a control, its parent and its left, top, width and height within that parent.
  // btnReset at 8, 4 in Panel2, itself at 13, 232, thus stands at 21, 236 in Panel.
  const Placed rows[] = {
      {"Panel", "frmRecords", {0, 0, 236, 276}}, {"LineShape", "Panel", {2, 2, 232, 24}},
      {"btnClose", "Panel", {210, 4, 20, 20}},   {"lstRecords", "Panel", {13, 38, 209, 179}},
      {"Panel2", "Panel", {13, 232, 209, 33}},   {"btnReset", "Panel2", {8, 4, 81, 25}},
      {"SpBtClose", "Panel2", {120, 4, 81, 25}},
  };
  EXPECT_EQ(d.size(), QSize(236, 276));
  expectLayout(&d, rows);
  // A harness built without a language shows the Russian texts.
  EXPECT_EQ(d.frame().title(), QStringLiteral("Рекорды"));
  EXPECT_EQ(d.btnReset->caption(), QStringLiteral("&Очистить"));
  EXPECT_EQ(hint(d.btnReset), QStringLiteral("Очистить список"));
  EXPECT_EQ(d.SpBtClose->caption(), QStringLiteral("&Закрыть"));
  EXPECT_EQ(hint(d.SpBtClose), QStringLiteral("Закрыть"));
  EXPECT_EQ(d.Panel2->bevelOuter(), BevelPanel::Bevel::Lowered);
  EXPECT_EQ(d.lstRecords->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(d.lstRecords->font().pixelSize(), 11);
  EXPECT_FALSE(d.lstRecords->font().bold());

  // Qt reports a focus widget only while one of the program's windows is active, so the test waits
  // for that before it asks for the focus.
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  EXPECT_EQ(QApplication::focusWidget(), d.lstRecords);
  // Ten lines of 13 pixels take 130 of the list's 179, so the whole table shows without scrolling.
  for (int i = 0; i < d.lstRecords->count(); ++i)
    EXPECT_EQ(d.lstRecords->visualItemRect(d.lstRecords->item(i)).height(), 13) << i;
}

TEST(RecordsWindow, ShowsTheTableItIsHandedWithTheFirstLineSelected) {
  DialogHarness<TfrmRecords> d;
  // The entries cover a name holding the separator itself, two equal numbers, which keep their
  // order, and a name of its own beside 9999, which must not turn into the empty entry's word.
  d.data.RecordUser = {"Ann", "A - B", "Bo", "Пусто", "Пусто", "Пусто", "Пусто", "Пусто", "Пусто", "Last"};
  d.data.RecordNum = {5, 7, 7, 9999, 9999, 9999, 9999, 9999, 9999, 9999};
  d.show();
  EXPECT_EQ(linesOf(d->lstRecords), (QStringList{QStringLiteral("1     Ann - 5"), QStringLiteral("2     A - B - 7"),
                                                 QStringLiteral("3     Bo - 7"), emptyTableLines[3], emptyTableLines[4],
                                                 emptyTableLines[5], emptyTableLines[6], emptyTableLines[7],
                                                 emptyTableLines[8], QStringLiteral("10   Last - 9999")}));
  EXPECT_EQ(d->lstRecords->currentRow(), 0);
  EXPECT_TRUE(d->lstRecords->item(0)->isSelected());
  // A screen reader reads each line as shown, with no dash it would name.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(d->lstRecords);
  // The spoken form folds the padding to one space and turns every " - " into a comma, the one
  // inside a name too: "2     A - B - 7" is read as "2 A, B, 7".
  QStringList read;
  for (int i = 0; i < list->childCount(); ++i) read << list->child(i)->text(QAccessible::Name);
  EXPECT_EQ(read.mid(0, 2), (QStringList{QStringLiteral("1 Ann, 5"), QStringLiteral("2 A, B, 7")}));
  EXPECT_EQ(read.size(), 10);
}

TEST(RecordsWindow, ResetEmptiesTheTableAtOnceWhateverTheLanguage) {
  DialogHarness<TfrmRecords> d(shippedLanguages(), 2);  // English: the word of the empty entry stays
  d.data.RecordUser = {"Ann", "Bo", "Cy", "Di", "Ed", "Fy", "Gu", "Hu", "Io", "Jo"};
  d.data.RecordNum = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  d.show();
  // Moves the selection off the first line; otherwise the check for row 0 below would hold even if
  // the reset left the selection alone.
  d->lstRecords->setCurrentRow(4);
  QTest::mouseClick(d->btnReset, Qt::LeftButton);
  EXPECT_TRUE(d->isVisible()) << "no confirmation, and the window stays";
  EXPECT_EQ(linesOf(d->lstRecords), emptyTableLines);
  EXPECT_EQ(d->lstRecords->currentRow(), 0);
  // The reset must reach the table handed in, not just the lines on show.
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(d.data.RecordUser[i], QStringLiteral("Пусто"));
    EXPECT_EQ(d.data.RecordNum[i], 9999);
  }
}

TEST(RecordsWindow, TheRecordsButtonOpensItAndEitherCloseButtonEndsIt) {
  MainWindowHarness w;
  w->show();
  // Filled here so that the expected lines do not depend on what the main window loaded at its
  // start.
  w->RecordUser.fill(QStringLiteral("Пусто"));
  w->RecordNum.fill(9999);
  // The second pass also shows that the window can be opened again after it was closed.
  for (const char* closer : {"SpBtClose", "btnClose"}) {
    QStringList listed;
    QWidget* owner = nullptr;
    // Set up before the click on btnRecords, which returns only once the modal window has ended.
    // What the checks need is copied out here, because the window no longer exists afterwards.
    const OnModal answer([&](QWidget* modal) {
      auto* records = qobject_cast<TfrmRecords*>(modal);
      ASSERT_NE(records, nullptr);
      listed = linesOf(records->lstRecords);
      owner = records->parentWidget();
      QTest::mouseClick(records->findChild<FlatButton*>(QLatin1String(closer)), Qt::LeftButton);
    });
    QTest::mouseClick(w->btnRecords, Qt::LeftButton);
    EXPECT_TRUE(answer.ran()) << closer;
    EXPECT_EQ(listed, emptyTableLines) << closer;
    EXPECT_EQ(owner, w.window.get()) << closer;
    // The window is a child of the main window, so one that was merely hidden would still be found
    // here.
    EXPECT_EQ(w->findChild<TfrmRecords*>(), nullptr) << closer << ": destroyed after its run";
  }
}

TEST(RecordsWindow, TakesTheTextsOfTheLanguageOnShow) {
  DialogHarness<TfrmRecords> d(shippedLanguages(), 2);  // English
  d.show();
  EXPECT_EQ(d->frame().title(), QStringLiteral("High scores"));
  // The title bar's button and the one in the lower panel share the same hint, but only the latter
  // has a caption to check.
  EXPECT_EQ(hint(d->btnClose), QStringLiteral("Close"));
  EXPECT_EQ(d->SpBtClose->caption(), QStringLiteral("&Close"));
  EXPECT_EQ(hint(d->SpBtClose), QStringLiteral("Close"));
  EXPECT_EQ(d->btnReset->caption(), QStringLiteral("&Reset"));
  EXPECT_EQ(hint(d->btnReset), QStringLiteral("Clear the list"));
}

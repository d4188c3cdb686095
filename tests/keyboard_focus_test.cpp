// The keyboard focus as a sighted player meets it: no focus is drawn until
// the keyboard moves it, Space and Enter press only a button whose focus is
// drawn, Tab goes as the window reads, and Enter closes a dialog whose focus
// is on no button.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <vector>

#include "dialogs/ufrmAbout.h"
#include "dialogs/ufrmLicense.h"
#include "dialogs/ufrmOptions.h"
#include "dialogs/ufrmRecords.h"
#include "frame/announce.h"
#include "frame/focus_cues.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// Whether the focus is drawn is one state shared by all windows of the program, so it is reset
// before and after each test.
class KeyboardFocus : public ::testing::Test {
 protected:
  void SetUp() override { setFocusCuesShown(false); }  // as at the program's start
  void TearDown() override {
    setFocusCuesShown(false);
    // A test's listener refers to that test's local variables, so it must not stay installed for
    // the next test.
    setAnnouncementListener(nullptr);
  }
};

void key(QWidget* window, int k) { sendKey(window, k, Qt::NoModifier, 0, {}); }

// On failure ASSERT_TRUE leaves only this helper, which has to return void for it. The calling
// test is marked as failed but runs on.
void showActive(QWidget* window) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// The modal window that `act` opens, closed at once; null if none opened.
QString modalOpenedBy(const std::function<void()>& act) {
  QString opened;
  // The handler is in place before `act` runs, since a modal window can keep `act` from returning
  // until it is closed.
  OnModal closeIt([&opened](QWidget* modal) {
    if (!modal) return;
    // The class name is copied before the window is closed, while the object is certain to exist.
    opened = QString::fromLatin1(modal->metaObject()->className());
    modal->close();
  });
  act();
  // A window opened through a queued event would appear only here, so a null result covers that
  // case too.
  QCoreApplication::processEvents();
  return opened;
}

}  // namespace

TEST_F(KeyboardFocus, TheMainWindowDrawsAFocusOnlyOnceTheKeyboardMovedItAndTabGoesAsItReads) {
  MainWindowHarness w;
  showActive(w.window.get());
  // The reference picture of a window whose focus is not drawn. It is compared twice below: it
  // must differ after Tab and match again after a mouse click.
  const QImage atStart = w->grab().toImage();

  std::vector<QWidget*> reached;
  // Seven presses visit the seven stops. The eighth, below, wraps round to btnHelp.
  for (int i = 0; i < 7; ++i) {
    key(w.window.get(), Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(reached, (std::vector<QWidget*>{w->btnHelp, w->btnMin, w->btnClose, w->btnNew, w->btnRecords, w->btnOptions,
                                            w->ParentPanel}))
      << "the strip's buttons, the button bar, the board";

  key(w.window.get(), Qt::Key_Tab);
  ASSERT_TRUE(w->btnHelp->hasFocus());
  EXPECT_NE(w->grab().toImage(), atStart) << "the focus is drawn";
  EXPECT_EQ(modalOpenedBy([&] { key(w.window.get(), Qt::Key_Space); }), QStringLiteral("TfrmAbout"))
      << "Space presses the button whose focus is drawn";
  ASSERT_TRUE(w->btnHelp->hasFocus()) << "the dialog closed, the focus is where Space pressed";
  // The click lands on a label, so btnHelp keeps the focus and only the drawing of it goes.
  QTest::mouseClick(w->Label3, Qt::LeftButton);
  EXPECT_TRUE(w->btnHelp->hasFocus());
  EXPECT_EQ(w->grab().toImage(), atStart) << "the mouse hides the focus again, pixel for pixel";
  // The focus is still on the button that opened TfrmAbout a moment ago. The only difference is
  // that it is no longer drawn.
  for (int k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
    EXPECT_EQ(modalOpenedBy([&] { key(w.window.get(), k); }), QString()) << "a key on a focus not drawn: " << k;
  EXPECT_TRUE(w->isVisible());
}

TEST_F(KeyboardFocus, TheFocusedControlIsRepaintedWhenItsCueComesOrGoes) {
  MainWindowHarness w;
  showActive(w.window.get());
  w->btnNew->setFocus();
  // Paints caused by setting the focus are flushed before the counter is attached.
  QCoreApplication::processEvents();
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      paints += event->type() == QEvent::Paint;
      // Returning false passes the event on, so the button still paints itself.
      return false;
    }
  } counter;
  w->btnNew->installEventFilter(&counter);
  for (const bool shown : {true, false}) {
    counter.paints = 0;
    setFocusCuesShown(shown);
    QCoreApplication::processEvents();
    // At least one paint is asked for, not exactly one, since other causes may add more.
    EXPECT_GE(counter.paints, 1) << (shown ? "the cue comes" : "the cue goes");
  }
}

TEST_F(KeyboardFocus, EnterClosesADialogWhoseFocusIsOnNoButton) {
  // Enter of the main block, and the keypad's.
  for (const auto& [k, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
                                     std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
    // The parameter is generic because the four harnesses are different types. Each dialog must
    // open with its focus on the given text or list, and one Enter must then close it.
    const auto enterCloses = [k, modifiers](auto& d, QWidget* focus) {
      showActive(d.get());
      EXPECT_EQ(d->focusWidget(), focus) << d->metaObject()->className();
      sendKey(d.get(), k, modifiers, 0, QStringLiteral("\r"));
      EXPECT_FALSE(d->isVisible()) << d->metaObject()->className() << ", key " << k;
    };
    DialogHarness<TfrmAbout> about;
    enterCloses(about, about->memoAbout);
    DialogHarness<TfrmLicense> licence;
    enterCloses(licence, licence->memoLicense);
    DialogHarness<TfrmOptions> options;
    enterCloses(options, options->lstLang);
    DialogHarness<TfrmRecords> records;
    enterCloses(records, records->lstRecords);
  }
}

TEST_F(KeyboardFocus, RecordsTabsPastTheStripsCloseAndEnterPressesTheButtonWhoseFocusIsDrawn) {
  DialogHarness<TfrmRecords> records;
  // The record is entered before the window is shown, so that the reset below has something to
  // clear.
  records.data.RecordUser[0] = QStringLiteral("Кот");
  records.data.RecordNum[0] = 40;
  showActive(records.get());
  std::vector<QWidget*> reached;
  // The focus starts on the list, so three Tabs go to the reset button, to the lower Close button
  // and back to the list.
  for (int i = 0; i < 3; ++i) {
    key(records.get(), Qt::Key_Tab);
    reached.push_back(records->focusWidget());
  }
  EXPECT_EQ(reached, (std::vector<QWidget*>{records->btnReset, records->SpBtClose, records->lstRecords}))
      << "one Close button for Tab: the one below";

  key(records.get(), Qt::Key_Tab);
  ASSERT_TRUE(records->btnReset->hasFocus());
  key(records.get(), Qt::Key_Return);
  // The count went from 40 to the empty mark, so Enter reached the reset button instead of closing
  // the dialog.
  EXPECT_EQ(records.data.RecordNum[0], EmptyRecordCount) << "Enter pressed the focused button";
  EXPECT_TRUE(records->isVisible());
  // Counting starts after the first press, so only the three keys below are counted.
  int presses = 0;
  QObject::connect(records->btnReset, &QAbstractButton::clicked, [&presses] { ++presses; });
  for (const auto& [k, mods] : {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier},
                                std::pair{Qt::Key_Space, Qt::NoModifier}}) {
    const int before = presses;
    QTest::keyClick(records->btnReset, k, mods);
    // Exactly one more: a key handled by both the button and the dialog would count twice.
    EXPECT_EQ(presses, before + 1) << QKeySequence(k).toString().toStdString();
  }
}

TEST_F(KeyboardFocus, AListAWindowOpensOnTellsTheReaderItsCurrentLine) {
  std::vector<std::pair<QObject*, int>> focused;
  setAnnouncementListener([&focused](const QAccessibleEvent& event) {
    // A focused line is reported as the list together with the line's index as child, so both are
    // recorded.
    if (event.type() == QAccessible::Focus) focused.emplace_back(event.object(), event.child());
  });
  DialogHarness<TfrmRecords> records;
  showActive(records.get());
  QCoreApplication::processEvents();
  // The whole record is searched, because other focus events may come before or after this one.
  EXPECT_NE(std::find(focused.begin(), focused.end(), std::pair<QObject*, int>(records->lstRecords, 0)), focused.end())
      << "the records' first line";

  DialogHarness<TfrmOptions> options(shippedLanguages(), 2);
  showActive(options.get());
  QCoreApplication::processEvents();
  // Languages are numbered from 1 and rows from 0, so language 2 is row 1.
  EXPECT_EQ(options->lstLang->currentRow(), 1);
  EXPECT_TRUE(options->lstLang->selectedItems().isEmpty()) << "nothing chosen by opening";
  // back() on an empty vector is undefined, so the test stops here if nothing was recorded.
  ASSERT_FALSE(focused.empty());
  EXPECT_EQ(focused.back(), (std::pair<QObject*, int>(options->lstLang, 1))) << "the language in use";
}

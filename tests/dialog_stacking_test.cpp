// The dialogs above the windows that opened them: their transient parents,
// and the keyboard handed back to an open dialog when the desktop gives the
// focus to the window the dialog blocks (a click on it, on a compositor that
// raises what is clicked).
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "dialogs/ufrmAbout.h"
#include "dialogs/ufrmLicense.h"
#include "dialogs/ufrmOptions.h"
#include "dialogs/ufrmRecords.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// Runs the event loop until `done` holds; the bound only keeps a fault
// from hanging.
template <class Condition>
bool eventually(Condition done) {
  return QTest::qWaitFor(done, 5000);
}

}  // namespace

TEST(DialogStacking, EachDialogsTransientParentIsTheWindowThatOpenedIt) {
  MainWindowHarness main;
  main->show();
  QWindow *recordsParent = nullptr, *aboutParent = nullptr, *licenseParent = nullptr, *about = nullptr;
  whenModal<TfrmRecords>([&](TfrmRecords* records) {
    recordsParent = records->windowHandle()->transientParent();
    records->close();
  });
  QTest::mouseClick(main->btnRecords, Qt::LeftButton);
  whenModal<TfrmAbout>([&](TfrmAbout* dialog) {
    about = dialog->windowHandle();
    aboutParent = about->transientParent();
    whenModal<TfrmLicense>([&](TfrmLicense* license) {
      licenseParent = license->windowHandle()->transientParent();
      license->close();
    });
    QTest::mouseClick(dialog->btnLicense, Qt::LeftButton);
    dialog->close();
  });
  QTest::mouseClick(main->btnHelp, Qt::LeftButton);
  EXPECT_EQ(recordsParent, main->windowHandle());
  EXPECT_EQ(aboutParent, main->windowHandle());
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(licenseParent, about) << "the licence stays above About, which opened it";
}

// The desktop focuses the blocked main window; the open dialog takes the
// focus back, so that Escape, sent where the desktop sends keys (to the
// focused window), still reaches it and closes it.
TEST(DialogStacking, AFocusedMainWindowHandsTheKeyboardBackToTheOpenDialog) {
  struct Case {
    const char* what;
    FlatButton* const TfrmMain::*button;
  } cases[] = {{"Records", &TfrmMain::btnRecords}, {"Options", &TfrmMain::btnOptions}, {"About", &TfrmMain::btnHelp}};
  for (const Case& c : cases) {
    MainWindowHarness main;
    main->show();
    bool mainWasFocused = false, focusCameBack = false, stillOpen = false;
    const OnModal act([&](QWidget* dialog) {
      ASSERT_NE(dialog, nullptr) << c.what;
      QPointer<QWidget> open(dialog);
      QSignalSpy focusChanges(qApp, &QGuiApplication::focusWindowChanged);
      main->windowHandle()->requestActivate();
      mainWasFocused = eventually([&] {
        for (const QList<QVariant>& change : focusChanges)
          if (change.at(0).value<QWindow*>() == main->windowHandle()) return true;
        return false;
      });
      focusCameBack = eventually([&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); });
      QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
      // Escape is handled by now. A dialog still open a moment later is
      // closed, so that a failure cannot hang the run; the timer also wakes
      // the modal run, whose end a nested wait may have swallowed (Windows).
      QTimer::singleShot(200, dialog, [&stillOpen, open] {
        stillOpen = open->isVisible();
        open->close();
      });
    });
    QTest::mouseClick((*main.window).*c.button, Qt::LeftButton);
    EXPECT_TRUE(act.ran()) << c.what;
    EXPECT_TRUE(mainWasFocused) << c.what << ": the desktop focused the main window";
    EXPECT_TRUE(focusCameBack) << c.what << ": the dialog took the focus back";
    EXPECT_FALSE(stillOpen) << c.what << ": Escape closed it";
  }
}

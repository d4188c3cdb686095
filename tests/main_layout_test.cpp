// The main window as built: every control at its place with its texts and
// looks, the status-bar hints, and the titles.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <xcb/xcb.h>
#endif

#include "dialogs/ufrmRecords.h"
#include "frame/hints.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// The X server also tells a leave when a grab or an ungrab takes the
// pointer from a window or gives it back while the pointer stays put.
enum class Pointer { Moved, Left, LeftForAGrab, LeftForAnUngrab };

// The platform telling that the pointer moved, or left a window, in its own
// native event, as the program's native event filters see it before Qt makes
// a mouse event of it (and before Qt drops that for a window a modal one
// blocks).
void reportPointer(Pointer what) {
#if defined(Q_OS_WIN)
  // What a window that Qt has disabled for the modal one is sent.
  MSG report{};
  report.message = what == Pointer::Moved ? WM_SETCURSOR : WM_NCMOUSELEAVE;
  if (what == Pointer::Moved) report.lParam = MAKELPARAM(HTERROR, WM_MOUSEMOVE);
  const QByteArray type("windows_generic_MSG");
#else
  // A motion event and a leave event share their first bytes.
  xcb_leave_notify_event_t report{};
  report.response_type = what == Pointer::Moved ? XCB_MOTION_NOTIFY : XCB_LEAVE_NOTIFY;
  if (what == Pointer::LeftForAGrab) report.mode = XCB_NOTIFY_MODE_GRAB;
  if (what == Pointer::LeftForAnUngrab) report.mode = XCB_NOTIFY_MODE_UNGRAB;
  const QByteArray type("xcb_generic_event_t");
#endif
  qintptr result = 0;
  QAbstractEventDispatcher::instance()->filterNativeEvent(type, &report, &result);
}

QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

}  // namespace

TEST(MainLayout, EveryControlStandsAtItsPlace) {
  MainWindowHarness w;
  const Placed rows[] = {
      {"Panel", "frmMain", {0, 0, 259, 387}},      {"LineShape", "Panel", {2, 2, 255, 24}},
      {"btnHelp", "Panel", {190, 4, 20, 20}},      {"btnMin", "Panel", {212, 4, 20, 20}},
      {"btnClose", "Panel", {234, 4, 20, 20}},     {"Panel17", "Panel", {8, 30, 244, 37}},
      {"btnNew", "Panel17", {8, 6, 73, 25}},       {"btnRecords", "Panel17", {86, 6, 72, 25}},
      {"btnOptions", "Panel17", {163, 6, 73, 25}}, {"ParentPanel", "Panel", {8, 71, 244, 244}},
      {"Label3", "Panel", {8, 322, 121, 13}},      {"lblXod", "Panel", {132, 319, 120, 20}},
      {"ProgressBar", "Panel", {8, 343, 244, 18}}, {"StatusBar1", "Panel", {2, 365, 255, 20}},
  };
  EXPECT_EQ(w->size(), QSize(259, 387));
  expectLayout(w.window.get(), rows);
  for (int n = 1; n <= 16; ++n) {
    const BevelPanel* t = w->tile(n);
    EXPECT_EQ(t->objectName(), QStringLiteral("Panel%1").arg(n));
    EXPECT_EQ(t->parentWidget(), w->ParentPanel);
    EXPECT_EQ(t->size(), QSize(57, 57));
    EXPECT_EQ(t->caption(), QString::number(n));
    EXPECT_EQ(t->font().pixelSize(), 21);
    EXPECT_TRUE(t->font().bold());
  }
  EXPECT_TRUE(w->tile(16)->isHidden());
}

TEST(MainLayout, CaptionsFontsAndColours) {
  MainWindowHarness w;
  EXPECT_EQ(w->btnHelp->caption(), QStringLiteral("?"));
  EXPECT_EQ(w->btnMin->caption(), QStringLiteral("_"));
  EXPECT_EQ(w->btnClose->caption(), QStringLiteral("X"));
  EXPECT_EQ(w->btnNew->caption(), QStringLiteral("&Новая"));
  EXPECT_EQ(w->btnRecords->caption(), QStringLiteral("&Рекорды"));
  EXPECT_EQ(w->btnOptions->caption(), QStringLiteral("Настрой&ки"));
  EXPECT_EQ(w->Label3->text(), QStringLiteral("Количество ходов"));
  EXPECT_EQ(w->Label3->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  EXPECT_EQ(w->Label3->palette().color(QPalette::WindowText), QColor(0, 0, 232));
  EXPECT_EQ(w->lblXod->caption(), QStringLiteral("0"));
  EXPECT_EQ(w->ProgressBar->minimum(), 0);
  EXPECT_EQ(w->ProgressBar->maximum(), 100);
  for (const QWidget* bold : {static_cast<const QWidget*>(w->Label3), static_cast<const QWidget*>(w->lblXod),
                              static_cast<const QWidget*>(w->btnNew)}) {
    EXPECT_EQ(bold->font().pixelSize(), 11) << bold->objectName().toStdString();
    EXPECT_TRUE(bold->font().bold()) << bold->objectName().toStdString();
  }
  for (const FlatButton* b : w->findChildren<FlatButton*>()) {
    EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(0, 0, 232));
    EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
  }
  EXPECT_EQ(w->Panel17->bevelOuter(), BevelPanel::Bevel::Raised);
  EXPECT_EQ(w->Panel17->bevelInner(), BevelPanel::Bevel::Lowered);
  EXPECT_EQ(w->Panel17->borderWidth(), 2);
  EXPECT_EQ(w->ParentPanel->bevelOuter(), BevelPanel::Bevel::Lowered);
  EXPECT_EQ(w->frame().Panel->bevelWidth(), 2);
}

TEST(MainLayout, TheTaskbarShowsTheApplicationTitle) {
  MainWindowHarness w;
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Квадрон v3.3"));
  EXPECT_EQ(w->frame().title(), QStringLiteral("Квадрон v3.3"));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  setApplicationTitle(QStringLiteral("Kvadron v3.3"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Kvadron v3.3"));
  EXPECT_EQ(applicationTitle(), QStringLiteral("Kvadron v3.3"));
}

TEST(MainHints, StatusBarShowsTheLongPartOfTheHintUnderThePointer) {
  EXPECT_EQ(longHint(QStringLiteral("short|long")), QStringLiteral("long"));
  EXPECT_EQ(longHint(QStringLiteral("a|b|c")), QStringLiteral("b|c"));
  EXPECT_EQ(longHint(QStringLiteral("whole")), QStringLiteral("whole"));
  EXPECT_EQ(longHint(QStringLiteral("tail|")), QString());

  MainWindowHarness w;
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
  QStatusBar* bar = w->StatusBar1;
  struct Case {
    const char* where;
    QWidget* widget;
    QString shown;
  } cases[] = {
      {"New", w->btnNew, QStringLiteral("Начать новую игру")},
      {"a tile: no hint anywhere up", w->tile(6), QString()},
      {"the counter box", w->lblXod, QStringLiteral("Количество сделанных ходов")},
      {"the legend", w->Label3, QString()},
      {"the title strip", w->frame().Label2, QString()},
      {"the close button", w->btnClose, QStringLiteral("Закрыть")},
  };
  for (const Case& c : cases) {
    movePointer(c.widget, QPoint(3, 3));
    EXPECT_EQ(bar->currentMessage(), c.shown) << c.where;
  }

  // A disabled control counts, and a hint of the form short|long shows its long part.
  w->btnNew->setEnabled(false);
  setHint(w->btnRecords, QStringLiteral("Records|All ten best games"));
  movePointer(w->btnNew, QPoint(3, 3));
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("Начать новую игру"));
  movePointer(w->btnRecords, QPoint(3, 3));
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("All ten best games"));

  // Leaving the window empties the bar.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(w->windowHandle(), &leave);
  EXPECT_EQ(bar->currentMessage(), QString());

  for (const QWidget* widget : w->findChildren<QWidget*>()) EXPECT_TRUE(widget->toolTip().isEmpty());
}

TEST(MainHints, WhileADialogIsModalTheMainWindowsControlsShowTheirHints) {
  MainWindowHarness w;
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
  QStatusBar* bar = w->StatusBar1;
  bool ran = false;
  whenModal<TfrmRecords>([&](TfrmRecords* records) {
    ran = true;
    // Beside the main window, so that it covers none of it.
    records->move(w->frameGeometry().topRight() + QPoint(20, 0));
    struct Case {
      const char* where;
      QPoint at;
      Pointer report;
      QString shown;
    } cases[] = {
      {"New", centreOf(w->btnNew), Pointer::Moved, QStringLiteral("Начать новую игру")},
      {"a tile: no hint anywhere up", centreOf(w->tile(6)), Pointer::Moved, QString()},
      {"the counter box", centreOf(w->lblXod), Pointer::Moved, QStringLiteral("Количество сделанных ходов")},
      {"the records' own Close", centreOf(records->SpBtClose), Pointer::Moved, QStringLiteral("Закрыть")},
      {"the main window's close button", centreOf(w->btnClose), Pointer::Moved, QStringLiteral("Закрыть")},
      {"outside every window", w->screen()->geometry().bottomRight() - QPoint(2, 2), Pointer::Moved, QString()},
      {"New again, from outside", centreOf(w->btnNew), Pointer::Moved, QStringLiteral("Начать новую игру")},
#if defined(Q_OS_WIN)
      // Windows posts a leave late: where the pointer is then counts.
      {"a late leave from New", centreOf(w->btnNew), Pointer::Left, QStringLiteral("Начать новую игру")},
      {"a leave for outside", w->screen()->geometry().bottomRight() - QPoint(2, 2), Pointer::Left, QString()},
#else
      // A grab's leave and an ungrab's leave are no crossings: the pointer is still over New.
      {"a grab over New", centreOf(w->btnNew), Pointer::LeftForAGrab, QStringLiteral("Начать новую игру")},
      {"an ungrab over New", centreOf(w->btnNew), Pointer::LeftForAnUngrab, QStringLiteral("Начать новую игру")},
      // An X server tells the leave when it happens, also for another
      // program's window over ours.
      {"left for another program's window over New", centreOf(w->btnNew), Pointer::Left, QString()},
#endif
    };
    for (const Case& c : cases) {
      // Qt's own report of the move reaches the records window only.
      QCursor::setPos(c.at);
      QCoreApplication::processEvents();
      reportPointer(c.report);
      EXPECT_EQ(bar->currentMessage(), c.shown) << c.where;
    }
    // Qt's events still count: the records window shows its hints as before.
    movePointer(records->btnReset, QPoint(3, 3));
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("Очистить список"));
    // The window closes under the pointer, which rests on it.
    QCursor::setPos(centreOf(records->btnReset));
    QCoreApplication::processEvents();
    records->close();
  });
  w->btnRecords->click();
  EXPECT_TRUE(ran);
  EXPECT_EQ(bar->currentMessage(), QString()) << "the hint of a window that closed under the pointer goes with it";
}

// The main window as built: every control at its place with its texts and
// looks, the status-bar hints, and the titles.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

#include "frame/hints.h"
#include "tests/main_window_support.h"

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
    EXPECT_EQ(b->focusPolicy(), Qt::TabFocus) << "never by a click, but Tab reaches it";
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

// The shared window frame: title pair, dragging, centring, the accelerators
// in a dialog whose focus rests in an edit and the order of the keyboard
// layouts they read, and the paint throttle.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "dialogs/framed_dialog.h"
#include "dialogs/ufrmAbout.h"
#include "dialogs/ufrmInput.h"
#include "dialogs/ufrmLicense.h"
#include "dialogs/ufrmOptions.h"
#include "dialogs/ufrmRecords.h"
#include "frame/accelerators.h"
#include "frame/announce.h"
#include "frame/app_icon.h"
#include "frame/fonts.h"
#include "frame/keyboard_layouts.h"
#include "frame/native_pointer.h"
#include "frame/paint_throttle.h"
#include "frame/quiet_progress.h"
#include "frame/statusbar.h"
#include "frame/system_move.h"
#include "frame/text_fill.h"
#include "tests/dialog_support.h"
#include "tests/window_support.h"

#if defined(__unix__) && !defined(__APPLE__)
#include <xcb/xcb.h>
#endif

namespace {

// The smallest framed dialog the frame tests need: one edit that can hold the focus and one button
// with a marked letter. Edit and button are children of the frame's Panel, so Qt deletes them with
// it and the raw pointers must not outlive the dialog.
struct Dialog : FramedDialog {
  // The base constructor is handed `data` before any member of Dialog exists, which works only
  // because `data` is static. The 210 is where the title test later finds the left edge of the
  // close button.
  Dialog() : FramedDialog(nullptr, data, {}, QSize(236, 276), QStringLiteral("Рекорды"), 210) {
    edit = new QLineEdit(frame().Panel);
    edit->setGeometry(13, 40, 200, 19);
    // The & marks З, so this is the letter the accelerator tests below type.
    button = makeButton(frame().Panel, "button", QStringLiteral("&Закрыть"), QStringLiteral("Закрыть"),
                        QRect(120, 236, 81, 25));
  }
  std::span<const lang::KeyBinding> keyTable() const override { return lang::LicenseKeys; }
  TextTargets textTargets() override { return frameTargets(frame()); }

  // One copy serves every Dialog here, so a test that changed it would change it for the tests
  // after it.
  inline static GameData data;
  QLineEdit* edit;
  FlatButton* button;
};

}  // namespace

TEST(Frame, TitlePairFollowsEveryTitleChange) {
  Dialog d;
  FormFrame& f = d.frame();
  // The first title is the one the constructor already set, so setting the same text again must
  // keep the layout too. The second is far longer and makes the labels grow.
  for (const QString& title : {QStringLiteral("Рекорды"), QStringLiteral("A much longer title than before")}) {
    f.setTitle(title);
    EXPECT_EQ(f.Label1->text(), title);
    EXPECT_EQ(f.Label2->text(), title);
    EXPECT_EQ(d.windowTitle(), title) << "what task switchers and screen readers show";
    // The pair is two labels with the same text, Label1 two pixels right of Label2 and one above
    // it. With Label2 held at (16, 7), Label1 must stay at (18, 6) whatever the title's length.
    EXPECT_EQ(f.Label1->pos() - f.Label2->pos(), QPoint(2, -1));
    EXPECT_EQ(f.Label2->pos(), QPoint(16, 7));
    EXPECT_EQ(f.Label2->height(), 16);
    // A lower bound, because the text's width depends on the font in use; the height above is
    // fixed.
    EXPECT_GE(f.Label2->width(), f.Label2->fontMetrics().horizontalAdvance(title));
  }
  EXPECT_EQ(f.Label1->palette().color(QPalette::WindowText), QColor(223, 223, 223));
  EXPECT_EQ(f.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 232));
  // Plain text shows a title holding < or & as typed, where Qt's automatic format could take it
  // for markup.
  EXPECT_EQ(f.Label1->textFormat(), Qt::PlainText);
  // The strip keeps 2 pixels free at each side of the 236 wide window: 2 + 232 + 2. The close
  // button, at 210 to 229 across and 4 to 23 down, lies inside it.
  EXPECT_EQ(f.LineShape->geometry(), QRect(2, 2, 232, 24));
  EXPECT_EQ(f.LineShape->brushColor(), 16752543);
  EXPECT_EQ(f.LineShape->penColor(), clBlue);
  EXPECT_EQ(f.btnClose->geometry(), QRect(210, 4, 20, 20));
}

TEST(Frame, OnlyTheLeftButtonDragsByTheStripOrEitherLabel) {
  Dialog d;
  d.show();
  FormFrame& f = d.frame();
  QSignalSpy drags(&f, &FormFrame::dragStarted);
  // A press on a label reaches the label, not the strip around it, so each of the three has to
  // start the drag itself.
  for (QWidget* grip :
       {static_cast<QWidget*>(f.LineShape), static_cast<QWidget*>(f.Label1), static_cast<QWidget*>(f.Label2)}) {
    QTest::mousePress(grip, Qt::RightButton);
    QTest::mouseRelease(grip, Qt::RightButton);
    QTest::mousePress(grip, Qt::MiddleButton);
    QTest::mouseRelease(grip, Qt::MiddleButton);
    EXPECT_EQ(drags.count(), 0);
    QTest::mousePress(grip, Qt::LeftButton);
    QTest::mouseRelease(grip, Qt::LeftButton);
    EXPECT_EQ(drags.count(), 1);
    // One drag is already counted from the single press, so a second must come from the
    // double-click. How many it starts is left open, but it must not maximise the window.
    QTest::mouseDClick(grip, Qt::LeftButton);
    EXPECT_GE(drags.count(), 2) << "a double-click drags too";
    EXPECT_FALSE(d.isMaximized());
    // Each grip starts from zero, or the check for no drag after the right and middle buttons
    // would fail on the next one.
    drags.clear();
  }
}

TEST(Frame, WindowIsBorderlessAndCentredWhenShown) {
  Dialog d;
  // Starts in the corner, so that the centred position checked below can only come from the show.
  d.move(0, 0);
  d.show();
  const QRect area = d.screen()->availableGeometry();
  EXPECT_TRUE(d.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(d.size(), QSize(236, 276));
  // The tolerance of 2 takes up the halves lost when an odd difference of sizes is divided, up to
  // one pixel each way.
  EXPECT_LE((d.geometry().center() - area.center()).manhattanLength(), 2);

  // Moved by the player, it stays there when restored from minimised (a
  // show the desktop makes); the program's next show centres it again.
  const QPoint moved = d.pos() + QPoint(-40, 30);
  // The shift of 40 and 30 pixels is far beyond the tolerance, so a restore that centred the
  // window again would be noticed.
  d.move(moved);
  d.showMinimized();
  d.showNormal();
  EXPECT_EQ(d.pos(), moved);
  d.hide();
  d.show();
  EXPECT_LE((d.geometry().center() - area.center()).manhattanLength(), 2);
}

// Half the free space goes before the window, rounded down: (1024 - 259) / 2 gives 382 and (768 -
// 387) / 2 gives 190. The area's own corner is added, so the panel's 30 makes 30 + 303 = 333.
// Where the window is larger than the area, the result stops at the area's left or top edge, as in
// the last row, where both do.
TEST(Frame, PlacementCentresInTheAvailableAreaAndKeepsTheStripOnScreen) {
  const QSize main(259, 387);
  const struct {
    const char* what;
    QRect area;
    QPoint placed;
  } rows[] = {
      {"a 1024 x 768 screen", QRect(0, 0, 1024, 768), QPoint(382, 190)},
      {"a panel along the top", QRect(0, 30, 1280, 994), QPoint(510, 333)},
      {"a screen left of the primary one", QRect(-1280, 0, 1280, 1024), QPoint(-770, 318)},
      // 800 x 600 at scale 2 is 400 x 300 for the layout: the window is
      // taller than the screen, and its top stays on it (once it was at -44).
      {"800 x 600 at scale 2", QRect(0, 0, 400, 300), QPoint(70, 0)},
      {"smaller than the window both ways", QRect(10, 20, 200, 200), QPoint(10, 20)},
  };
  for (const auto& r : rows) EXPECT_EQ(centredIn(r.area, main), r.placed) << r.what;
}

TEST(Frame, InADialogOnlyAltPressesWhileTheEditHasTheFocus) {
  Dialog d;
  d.show();
  d.edit->setFocus();
  QSignalSpy presses(d.button, &QAbstractButton::clicked);
  // Without Alt the letter belongs to whoever is typing, so it must land in the edit and leave the
  // button alone, although the button marks the same letter.
  sendKey(&d, 0x0417, Qt::NoModifier, 33, QStringLiteral("з"));
  EXPECT_EQ(presses.count(), 0);
  EXPECT_EQ(d.edit->text(), QStringLiteral("з")) << "the edit took the letter";
  sendKey(&d, 0x0417, Qt::AltModifier, 33, QStringLiteral("з"));
  // Shift changes the typed letter to a capital and must not stop the accelerator, hence two
  // presses in all. The edit still holds the single letter from before.
  sendKey(&d, 0x0417, Qt::AltModifier | Qt::ShiftModifier, 33, QStringLiteral("З"));
  EXPECT_EQ(presses.count(), 2);
  EXPECT_EQ(d.edit->text(), QStringLiteral("з"));
  // The key is the one that has just worked, so only the hiding can explain that the count stays
  // at 2.
  d.button->hide();
  sendKey(&d, 0x0417, Qt::AltModifier, 33, QStringLiteral("з"));
  EXPECT_EQ(presses.count(), 2) << "a hidden button is not pressed";
}

TEST(Frame, EscapePressesTheCloseButtonOfTheStrip) {
  Dialog d;
  d.show();
  d.edit->setFocus();
  // Disabling the button tells the two ways of closing apart: an Escape that closed the window
  // directly would pass the last check but fail the one before it.
  d.frame().btnClose->setEnabled(false);
  sendKey(&d, Qt::Key_Escape, Qt::NoModifier, 9, QStringLiteral("\x1b"));
  EXPECT_TRUE(d.isVisible()) << "a dialog that its strip cannot close stays";
  d.frame().btnClose->setEnabled(true);
  sendKey(&d, Qt::Key_Escape, Qt::NoModifier, 9, QStringLiteral("\x1b"));
  EXPECT_FALSE(d.isVisible());
}

TEST(Frame, EscapeClosesEveryDialogButTheNameEntryWhereItsFocusRests) {
  const auto escape = [](auto& harness) {
    harness.show();
    // Activated, as the desktop does a new window: the focus goes to the first control that takes it.
    harness->activateWindow();
    // The focus is settled only once the window is active, so reading focusWidget earlier could
    // find none.
    EXPECT_TRUE(QTest::qWaitForWindowActive(harness.get()));
    // Escape has to be tried from a child that could use the key up itself. With the focus on the
    // window, the test would pass without showing that the key gets past a list or an edit.
    const QWidget* focus = harness->focusWidget();
    EXPECT_TRUE(focus && focus != harness.get()) << "the key goes to the list, memo or edit first";
    sendKey(harness.get(), Qt::Key_Escape, Qt::NoModifier, 9, QStringLiteral("\x1b"));
    return !harness->isVisible();
  };
  DialogHarness<TfrmRecords> records;
  DialogHarness<TfrmOptions> options;
  DialogHarness<TfrmAbout> about;
  DialogHarness<TfrmLicense> licence;
  DialogHarness<TfrmInput> nameEntry;
  EXPECT_TRUE(escape(records)) << "records";
  EXPECT_TRUE(escape(options)) << "options";
  EXPECT_TRUE(escape(about)) << "About";
  EXPECT_TRUE(escape(licence)) << "licence";
  // This dialog is still visible when the test ends; its harness then destroys it.
  EXPECT_FALSE(escape(nameEntry)) << "the name entry closes only by its button";
}

// The letter after a single & counts, in either case, and not the caption's first letter:
// Настрой&ки answers к, not н. A doubled && is a plain ampersand and marks nothing, so "A && &B"
// answers b. An & at the very end marks nothing either.
TEST(Frame, AcceleratorRules) {
  struct Row {
    const char16_t* caption;
    const char16_t* typed;
    bool matches;
  } rows[] = {
      {u"&Новая", u"н", true},      {u"&Новая", u"Н", true},        {u"Настрой&ки", u"к", true},
      {u"Настрой&ки", u"н", false}, {u"И&зменить", u"З", true},     {u"&Open", u"O", true},
      {u"&Open", u"o", true},       {u"Save && quit", u"q", false}, {u"A && &B", u"b", true},
      {u"No marker", u"n", false},  {u"Trailing&", u"g", false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(matchesAccelerator(QString::fromUtf16(r.caption), QString::fromUtf16(r.typed)), r.matches)
        << QString::fromUtf16(r.caption).toStdString() << " / " << QString::fromUtf16(r.typed).toStdString();
}

// The result is the index of the matching caption, or -1. Each character is tried against all
// captions before the next layout's character: with &Yes and &Новая, the characters y, н give 0
// and н, y give 1, so the order of the layouts decides and not that of the captions.
TEST(Frame, AcceleratorsMatchTheKeyInEveryLayoutTheCurrentOneFirst) {
  const QStringList russian = {u"&Новая"_qs, u"&Рекорды"_qs, u"Настрой&ки"_qs};
  const QStringList english = {u"&New"_qs, u"&Records"_qs, u"&Options"_qs};
  // What a key of a US + Russian pair types in each layout, current first.
  const struct {
    const char* what;
    // Rows that list their captions in braces bind this reference to a temporary. Brace
    // initialisation of a plain aggregate keeps it alive as long as `rows`; giving the struct a
    // constructor would end that and leave the reference dangling.
    const QStringList& captions;
    QStringList keyCharacters;
    qsizetype pressed;
  } rows[] = {
      {"Russian game, US layout on: the Y key is Н", russian, {u"y"_qs, u"н"_qs}, 0},
      {"Russian game, US layout on: the H key is Р", russian, {u"h"_qs, u"р"_qs}, 1},
      {"Russian game, US layout on: the R key is К", russian, {u"r"_qs, u"к"_qs}, 2},
      {"Russian game, Russian layout on, Shift held", russian, {u"Н"_qs, u"y"_qs}, 0},
      {"Russian game: the N key is no accelerator", russian, {u"n"_qs, u"т"_qs}, -1},
      {"English game, Russian layout on: the N key is N", english, {u"т"_qs, u"n"_qs}, 0},
      {"English game, Russian layout on: the O key is O", english, {u"щ"_qs, u"o"_qs}, 2},
      {"English game, US layout on", english, {u"r"_qs, u"к"_qs}, 1},
      {"the current layout wins", {u"&Yes"_qs, u"&Новая"_qs}, {u"н"_qs, u"y"_qs}, 1},
      {"the current layout wins, the other way round", {u"&Yes"_qs, u"&Новая"_qs}, {u"y"_qs, u"н"_qs}, 0},
      {"a key that types nothing", russian, {}, -1},
      {"a caption without a marker", {u"Save && quit"_qs}, {u"q"_qs, u"й"_qs}, -1},
  };
  for (const auto& r : rows) EXPECT_EQ(acceleratorMatch(r.captions, r.keyCharacters), r.pressed) << r.what;
}

// The current index moves to the front and the others keep ascending order: 4 layouts with 2
// current give 2, 0, 1, 3. An index outside the range, -1 or the count itself, leaves the plain
// order, and no layouts give an empty list.
TEST(Frame, KeyboardLayoutsAreReadTheCurrentOneFirstThenTheOthersInTheirOrder) {
  const struct {
    int count, current;
    std::vector<int> order;
  } rows[] = {
      {1, 0, {0}},          {2, 0, {0, 1}},       {2, 1, {1, 0}},
      {4, 2, {2, 0, 1, 3}}, {4, 3, {3, 0, 1, 2}}, {3, -1, {0, 1, 2}},  // the current one is none of them
      {3, 3, {0, 1, 2}},    {0, 0, {}},
  };
  for (const auto& r : rows)
    EXPECT_EQ(layoutOrder(r.count, r.current), r.order) << r.count << " layouts, current " << r.current;
}

// A window that counts the repaint requests that reach it.
class RepaintCounter : public QWidget {
 public:
  int repaints = 0;

 protected:
  // Qt runs event filters before this method, so a request that a filter holds back is not
  // counted.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) ++repaints;
    return QWidget::event(event);
  }
};

// With a request each 20 ms, the one made at 0 waits until 16, 20 until 32, 40 until 48 and 60
// until 64. The frame begun at 64 is over at 80, so that request passes at once: five in all.
TEST(Frame, ThePaintThrottleLetsOneRepaintThroughPerFrameOf16Milliseconds) {
  // A burst of 100 ms on a clock of the test's own, with a step each
  // millisecond. The first frame ends at 16 ms.
  const struct {
    const char* what;
    int requestEveryMs;
    int duringBurst;  // one per frame
  } rows[] = {
      {"a request each millisecond", 1, 6},  // at 16, 32, ..., 96
      {"a request each 5 ms, let through by the steps", 5, 6},
      {"a request each 20 ms", 20, 5},  // at 16, 32, 48, 64 by the steps, at 80 as it comes
  };
  for (const auto& r : rows) {
    RepaintCounter window;
    // The throttle's clock reads this by reference, so it is declared outside the block and
    // outlives the throttle.
    qint64 now = 0;
    {
      // The inner block ends the throttle while the window and its count live on, so that what its
      // end paints can be checked separately.
      PaintThrottle throttle(&window, [&now] { return now; });
      for (; now < 100; ++now) {
        if (now % r.requestEveryMs == 0) {
          QEvent request(QEvent::UpdateRequest);
          // Sent, not posted, so the request meets the throttle within this millisecond.
          QCoreApplication::sendEvent(&window, &request);
        }
        throttle.step();
        // No event loop runs here, so posted requests would otherwise wait and be counted too
        // late, or merged.
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
      }
      // Checked before the block closes, because the throttle's end adds one more repaint.
      EXPECT_EQ(window.repaints, r.duringBurst) << r.what;
    }
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    // One more in every row, even at 20 ms, where the request made at 80 had already gone through.
    EXPECT_EQ(window.repaints, r.duringBurst + 1) << r.what << ": the last state is painted when the burst ends";
  }
}

// Each font asks for one face alone, the one its family is drawn in: on
// Windows the shipped stand-in; elsewhere the face Qt draws for the family
// with its substitutes (the first of them installed).
TEST(Frame, EachFontAsksForTheFaceItsFamilyIsDrawnInAlone) {
  for (const QString& family : {uiFamily, tileFamily, logoFamily})
    for (const bool bold : {false, true}) {
      const QFont font = pixelFont(family, 13, bold);
      const std::string what = family.toStdString() + (bold ? ", bold" : "");
      // Stops the test here, because first() below needs a list that is not empty.
      ASSERT_EQ(font.families().size(), 1) << what;
#ifdef _WIN32
      EXPECT_EQ(font.families().first(), standInFamily(family)) << what;
#else
      // Size and weight are set as in the font under test, since both can sway which face Qt
      // picks.
      QFont substituted(family);
      substituted.setPixelSize(13);
      substituted.setBold(bold);
      EXPECT_EQ(font.families().first(), QFontInfo(substituted).family()) << what;
      // Asking for the resolved face by name must give that same face, so it needs no substitute
      // of its own.
      EXPECT_EQ(QFontInfo(font).family(), font.families().first()) << what;
      EXPECT_EQ(QFontInfo(font).bold(), bold) << what;
#endif
      EXPECT_EQ(font.pixelSize(), 13);
    }
}

TEST(Frame, TheIconFromRawPixelsIsThePicturesOwnPixels) {
  const QIcon icon = applicationIcon();
  const QList<QSize> sizes = {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
  // The lists are compared whole, so a missing size, an extra one or another order fails.
  EXPECT_EQ(icon.availableSizes(), sizes);
  const std::filesystem::path resources = std::filesystem::path(KVADRON_TEST_DATA) / ".." / ".." / "resources";
  for (const QSize& size : sizes) {
    const QString png =
        QString::fromStdString((resources / ("kvadron-" + std::to_string(size.width()) + ".png")).string());
    // A missing file would otherwise surface below as a difference of pixels and blame the wrong
    // thing.
    ASSERT_FALSE(QImage(png).isNull()) << png.toStdString();
    // What the icon shows is what the same picture decoded from its PNG shows.
    const QIcon decoded(png);
    // Both pictures pass through QIcon and are brought to one format, so a difference lies in the
    // pixels and not in how they are stored.
    EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              decoded.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << size.width() << " pixels: the raw pixels are out of date (tools/make-icon-pixels.sh)";
  }
}

// Notes the progress the quiet bar showed at each of its paints.
class PaintedProgress : public QObject {
 public:
  // The log keeps a bare pointer to the bar, so it is declared after the bar and destroyed before
  // it.
  explicit PaintedProgress(QuietProgressBar* bar) : bar_(bar) { bar->installEventFilter(this); }
  std::vector<int> painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The filter runs before the bar draws, so this is the progress about to be painted. Returning
    // false lets the paint go on.
    if (event->type() == QEvent::Paint) painted.push_back(bar_->progress());
    return false;
  }

 private:
  QuietProgressBar* const bar_;
};

TEST(Frame, TheQuietProgressBarPaintsWhatAPlainOneShowsOncePerChunkAndItsEnds) {
  QuietProgressBar quiet;
  QProgressBar plain;
  // The cast gives both list entries one type, without which the braced list would not compile.
  for (QProgressBar* bar : {static_cast<QProgressBar*>(&quiet), &plain}) {
    bar->setRange(0, 102);  // a full bar that no chunk of 4 steps reaches
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->resize(244, 18);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
  }
  // Paints left over from showing the bars are handled now, so the log holds only those of the
  // burst.
  QCoreApplication::processEvents();
  PaintedProgress log(&quiet);
  // A burst of steps with no event handled between them, as the shuffle makes.
  for (int progress = 1; progress <= 102; ++progress) quiet.setProgress(progress);
  ASSERT_FALSE(log.painted.empty());
  EXPECT_EQ(log.painted.back(), 102) << "the full bar is painted at once";
  // At 4 steps to a chunk, 102 steps draw about 25 chunks. The bounds of 10 and 40 leave room
  // around that, yet rule out a paint for each step.
  EXPECT_LE(log.painted.size(), 40u) << "a paint for a step that draws no new chunk";
  EXPECT_GE(log.painted.size(), 10u) << "the steps between the ends are painted too";
  // setProgress moves only what is drawn; value() still gives the 0 set at the start.
  EXPECT_EQ(quiet.value(), 0) << "what a reader reads stays as it was";
  // The burst ended at 102, so 50 is also a step back, and the bar must draw fewer chunks again.
  for (const int progress : {50, 102}) {
    quiet.setProgress(progress);
    plain.setValue(progress);
    EXPECT_EQ(quiet.grab().toImage(), plain.grab().toImage()) << "at " << progress;
  }
}

TEST(Frame, TheStatusBarTellsItsNewEmptyNameOnlyWhenItChangesWhileNoHintShows) {
  int told = 0;
  StatusBar bar;
  // The listener refers to `told` and `bar`, both local, so it has to be removed before the test
  // returns.
  setAnnouncementListener([&](const QAccessibleEvent& event) {
    if (event.type() == QAccessible::NameChanged && event.object() == &bar) ++told;
  });
  const struct {
    const char* hint;  // the message shown, "" for none
    const char* name;
    int told;
  } steps[] = {
      {"", "Строка состояния", 1},
      {"", "Строка состояния", 0},             // a language applied again changes nothing
      {"Начать новую игру", "Status bar", 0},  // the hint is the bar's name meanwhile
      {"", "Status bar", 0},
      {"", "Рядок стану", 1},
  };
  // The third step stores a new name under a hint and tells nothing. The fourth removes the hint
  // and sets that same name again, still telling nothing; only the fifth brings a name that is new
  // while no hint shows.
  for (const auto& step : steps) {
    if (*step.hint) {
      bar.showMessage(QString::fromUtf8(step.hint));
    } else {
      bar.clearMessage();
    }
    // Reset after the message has changed, so that only what setEmptyName tells is counted.
    told = 0;
    bar.setEmptyName(QString::fromUtf8(step.name));
    EXPECT_EQ(told, step.told) << step.name << (*step.hint ? " under a hint" : "");
    // The name is stored in every step, told or not.
    EXPECT_EQ(bar.emptyName(), QString::fromUtf8(step.name));
  }
  setAnnouncementListener(nullptr);
}

// The extended window manager hints number the actions: 8 moves the window, 11 calls a move off.
TEST(Frame, CallingOffAWindowMoveAsksTheWindowManagerToCancelNotToMove) {
  // The action is the third of the five values, so an 8 there would start a move. The extra
  // parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(moveCancelData(), (std::array<std::uint32_t, 5>{0, 0, 11, 0, 1}));
}

#if defined(__unix__) && !defined(__APPLE__)
// The X server's events as the native event filter gets them. Without an X
// server (these tests draw offscreen) no extension is the input extension.
TEST(Frame, OnlyTheServersPointerEventsAreReadAsThePointers) {
  // The event lives only during the call, which is enough because the report is returned by value.
  const auto core = [](std::uint8_t type, std::uint8_t mode = 0) {
    xcb_enter_notify_event_t event{};  // as large as any core event
    event.response_type = type;
    event.mode = mode;
    return pointerReport("xcb_generic_event_t", &event);
  };
  // The type given is the number of a core event, so a reader that looked at the number and not at
  // the extension would take it for a motion or a leave.
  const auto generic = [](std::uint8_t extension, std::uint16_t type) {
    xcb_ge_generic_event_t event{};
    event.response_type = XCB_GE_GENERIC;
    event.extension = extension;
    event.event_type = type;
    return pointerReport("xcb_generic_event_t", &event);
  };
  // The 0x80 bit marks an event sent by another client and must be masked off before the type is
  // compared. Enters and leaves caused by a grab starting or ending come without the pointer
  // having moved, so they report nothing.
  const struct {
    PointerReport report, expected;
    const char* shows;
  } rows[] = {
      {core(XCB_MOTION_NOTIFY), PointerReport::Look, "a motion"},
      {core(XCB_MOTION_NOTIFY | 0x80), PointerReport::Look, "a motion sent by a client"},
      {core(XCB_ENTER_NOTIFY), PointerReport::Look, "an enter"},
      {core(XCB_LEAVE_NOTIFY), PointerReport::Left, "a leave"},
      {core(XCB_ENTER_NOTIFY, XCB_NOTIFY_MODE_GRAB), PointerReport::None, "an enter of a grab"},
      {core(XCB_LEAVE_NOTIFY, XCB_NOTIFY_MODE_UNGRAB), PointerReport::None, "a leave of an ungrab"},
      {core(XCB_KEY_PRESS), PointerReport::None, "a key"},
      {generic(147, XCB_MOTION_NOTIFY), PointerReport::None, "another extension's event 6"},
      {generic(0, XCB_LEAVE_NOTIFY), PointerReport::None, "an extension 0's event 8"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.report, row.expected) << row.shows;
  // The same event under its own type name gives Look, so here the name alone must turn it away,
  // before its bytes are read as an X event.
  xcb_enter_notify_event_t motion{};
  motion.response_type = XCB_MOTION_NOTIFY;
  EXPECT_EQ(pointerReport("windows_generic_MSG", &motion), PointerReport::None) << "another platform's event";
}
#endif
// A colon, a semicolon, a spaced dash or a closing bracket inside a sentence becomes one comma,
// never two: "(x) «y»; z" gives "x, y, z". A hyphen within a word becomes a space, and a run of
// spaces shrinks to one. Full stops, exclamation marks and the apostrophe stay, while an ellipsis
// at the end goes without leaving a comma.
TEST(SpeakableText, DropsTheSymbolsAReaderNamesAndKeepsTheWordsAndSentences) {
  const struct {
    const char16_t* shown;
    const char16_t* said;
  } cases[] = {
      {u"Ряд 1, столбец 2: фишка 3", u"Ряд 1, столбец 2, фишка 3"},
      {u"Кратчайшее решение — 52 хода.", u"Кратчайшее решение, 52 хода."},
      {u"Подсказка: фишка 7. До решения 41 ход.", u"Подсказка, фишка 7. До решения 41 ход."},
      {u"1     Jean-Luc - 34", u"1 Jean Luc, 34"},
      {u"Ищу кратчайшее решение…", u"Ищу кратчайшее решение"},
      {u"(x) «y»; z", u"x, y, z"},
      {u"Розв’язано за 5 ходів.", u"Розв’язано за 5 ходів."},
      {u"Собрано! Ходов 7", u"Собрано! Ходов 7"},
      {u"© 2026 Norvane.", u"2026 Norvane."},
      {u"", u""},
  };
  // Compared as UTF-8 strings, so that a failure prints readable text.
  for (const auto& c : cases)
    EXPECT_EQ(speakable(QString::fromUtf16(c.shown)).toStdString(), QString::fromUtf16(c.said).toStdString());
}

// The windows on a desktop with a dark theme: they keep their designed light
// look, and so do the dialogs they open, with every text readable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <cmath>
#include <map>

#include "dialogs/ufrmAbout.h"
#include "dialogs/ufrmInput.h"
#include "dialogs/ufrmOptions.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"
#include "tests/window_support.h"

// Failures name colours readably.
void PrintTo(const QColor& color, std::ostream* out) { *out << color.name().toStdString(); }

namespace {

// The palette a dark desktop theme hands the program before any window exists.
class DarkDesktop : public ::testing::Test {
 protected:
  // Runs before the test body, so windows made there start out under the dark palette.
  void SetUp() override {
    saved_ = QApplication::palette();
    QPalette dark(QColor(53, 53, 53), QColor(40, 40, 40));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      dark.setColor(role, QColor(220, 220, 220));
    // The base is the background of edits and lists. It gets a dark value of its own, so that a
    // field which followed the desktop would show it.
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    QApplication::setPalette(dark);
  }
  // Also runs when a fatal assertion ends the body early, so the dark palette does not reach other
  // tests.
  void TearDown() override { QApplication::setPalette(saved_); }

 private:
  QPalette saved_;
};

// Relative luminance as the web accessibility guidelines (WCAG) define it: each sRGB channel is
// made linear, then weighted, green the most. Black gives 0 and white 1.
double luminance(QColor c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The lighter colour goes on top, so the order of the arguments does not matter. Black on white
// gives 1.05 / 0.05 = 21, and two equal colours give 1.
double contrast(QColor a, QColor b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What `widget` looks like as its window paints it: the colour most of its
// pixels have (its background) and the one that stands out most from it
// (its text).
struct Look {
  QColor background, text;
  double contrast() const { return ::contrast(background, text); }
};

// Grabs the whole window and reads the widget's rectangle out of it, because a label without a
// background of its own shows what lies behind it. Widget coordinates serve as pixel indexes, so
// the screen must have a scale of 1.
Look lookOf(QWidget* widget) {
  const QImage shot = widget->window()->grab().toImage();
  const QRect area(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
  std::map<QRgb, int> counts;
  // QRect's bottom and right are the last pixels inside, hence <=. Setting the alpha byte makes
  // pixels that differ only in alpha count as one colour.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000u];
  Look look;
  int most = 0;
  // The map runs in ascending colour value and only a larger count replaces the leader, so a tie
  // goes to the lower value.
  for (const auto& [rgb, count] : counts)
    if (count > most) most = count, look.background = QColor(rgb);
  // Starting from the background gives a contrast of 1, so a widget of a single colour ends with
  // its text equal to its background.
  look.text = look.background;
  // look.contrast() is worked out anew each time with the text found so far, so the search ends at
  // the largest contrast.
  for (const auto& [rgb, count] : counts)
    if (contrast(QColor(rgb), look.background) > look.contrast()) look.text = QColor(rgb);
  return look;
}

const QColor buttonFace(240, 240, 240);

}  // namespace

TEST_F(DarkDesktop, TheMainWindowKeepsItsGreyFaceAndItsBlueCaptionsStayReadable) {
  MainWindowHarness w;
  w->show();
  for (QWidget* button : std::initializer_list<QWidget*>{w->btnNew, w->btnRecords, w->btnOptions}) {
    const Look look = lookOf(button);
    EXPECT_EQ(look.background, buttonFace) << button->objectName().toStdString();
    // 4.5 to 1 is the WCAG minimum for text of normal size. Smoothed letter edges have less, but
    // lookOf picks the strongest pixel.
    EXPECT_GE(look.contrast(), 4.5) << button->objectName().toStdString() << ": " << look.text.name().toStdString();
  }
  EXPECT_EQ(lookOf(w->tile(16)).background, buttonFace) << "the empty cell shows the board's face";
  const Look counter = lookOf(w->lblXod);
  EXPECT_EQ(counter.background, buttonFace);
  EXPECT_EQ(counter.text, QColor(0, 0, 0)) << "the count in window text";
  EXPECT_EQ(w->StatusBar1->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(DarkDesktop, AboutsNoticeAndContactLabelAreDarkOnWhite) {
  DialogHarness<TfrmAbout> about;
  about.show();
  for (QLabel* label : {about->Label4, about->Label6, about->HuperLink}) {
    const Look look = lookOf(label);
    EXPECT_EQ(look.background, QColor(Qt::white)) << label->objectName().toStdString();
    EXPECT_GE(look.contrast(), 4.5) << label->objectName().toStdString() << ": " << look.text.name().toStdString();
  }
  EXPECT_EQ(lookOf(about->memoAbout).background, QColor(Qt::white));
}

TEST_F(DarkDesktop, TheColourDialogAndTheMessageBoxAreLightToo) {
  DialogHarness<TfrmOptions> options;
  options.show();
  EXPECT_EQ(options->lstLang->palette().color(QPalette::Base), QColor(Qt::white));
  QPalette seen;
  // Has to be set up before the click: the click does not return until the modal dialog closes,
  // and this callback is what closes it. The palette is copied out here so that it can be checked
  // afterwards.
  whenModal<QColorDialog>([&](QColorDialog* dialog) {
    seen = dialog->palette();
    dialog->reject();
  });
  QTest::mouseClick(options->cmdNewColor, Qt::LeftButton);
  EXPECT_EQ(seen.color(QPalette::Window), buttonFace);
  EXPECT_EQ(seen.color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_EQ(seen.color(QPalette::Base), QColor(Qt::white));

  DialogHarness<TfrmInput> input;
  input.show();
  // With no name entered, the close button brings up the message box that the callback waits for.
  input->UserNameText->clear();
  whenModal<QMessageBox>([&](QMessageBox* box) {
    seen = box->palette();
    box->accept();
  });
  QTest::mouseClick(input->cmdClose, Qt::LeftButton);
  EXPECT_EQ(seen.color(QPalette::Window), buttonFace);
  EXPECT_EQ(seen.color(QPalette::ButtonText), QColor(0, 0, 0));
}

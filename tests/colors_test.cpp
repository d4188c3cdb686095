// The colour values: the stored form (0x00BBGGRR or a system colour
// 0x800000nn) and its one conversion to and from Qt.
#include "frame/colors.h"

#include <gtest/gtest.h>

#include <QApplication>

TEST(Colors, StoredFormHasRedInTheLowByte) {
  // The three bytes all differ, so a swap of any two channels would show: red 0x12 ends up lowest
  // and blue 0x56 highest.
  EXPECT_EQ(colorRGB(0x12, 0x34, 0x56), 0x563412);
  // 159 + 159 * 256 + 255 * 65536 = 16752543, the decimal form that the frame test expects as the
  // strip's brush.
  EXPECT_EQ(colorRGB(159, 159, 255), 16752543);  // the drag strip
  EXPECT_EQ(clRed, colorRGB(255, 0, 0));
  EXPECT_EQ(clBlue, colorRGB(0, 0, 255));
  EXPECT_EQ(toQColor(0x563412), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
}

TEST(Colors, PlainColoursSurviveTheRoundTrip) {
  // The trip is made from both ends, stored to Qt and back, then Qt to stored and back, so neither
  // conversion may lose or swap a channel. 0x00FFFFFE is white with red one lower, which catches
  // rounding.
  for (const TColor stored : {clBlack, clWhite, clRed, clBlue, colorRGB(1, 2, 3), colorRGB(254, 128, 0), 0x00FFFFFE})
    EXPECT_EQ(fromQColor(toQColor(stored)), stored) << std::hex << stored;
  for (const QColor& qt : {QColor(0, 0, 0), QColor(255, 255, 255), QColor(10, 200, 30), QColor(255, 0, 128)})
    EXPECT_EQ(toQColor(fromQColor(qt)), qt) << qt.name().toStdString();
}

TEST(Colors, FromQtKeepsRgbOnly) {
  EXPECT_EQ(fromQColor(QColor(10, 20, 30, 0)), colorRGB(10, 20, 30)) << "alpha is dropped";
  EXPECT_EQ(fromQColor(QColor::fromHsv(0, 255, 255)), clRed) << "other colour models are converted";
  // White comes back as plain 0x00FFFFFF, not as clWindow, though clWindow shows the same white.
  // Converting a system colour to Qt and back therefore loses its system form.
  EXPECT_FALSE(isSystemColor(fromQColor(QColor(255, 255, 255))));
}

namespace {

// A desktop with a dark theme: every role dark, the text light.
QPalette darkDesktop() {
  // This constructor takes the button colour first, then the window colour, and derives the other
  // roles from them; the loop then sets the text roles for every colour group.
  QPalette dark(QColor(53, 53, 53), QColor(40, 40, 40));
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(role, QColor(230, 230, 230));
  return dark;
}

}  // namespace

TEST(Colors, SystemColoursAreTheClassicLightValuesWhateverTheDesktop) {
  const struct {
    const char* name;
    TColor stored;
    QColor shown;
  } cases[] = {
      {"clWindowText", clWindowText, QColor(0, 0, 0)},
      {"clBtnFace", clBtnFace, QColor(240, 240, 240)},
      {"clBtnHighlight", clBtnHighlight, QColor(255, 255, 255)},
      {"clBtnShadow", clBtnShadow, QColor(160, 160, 160)},
      {"clWindow", clWindow, QColor(255, 255, 255)},
      {"clHighlight", TColor(0x8000000Du), QColor(0, 120, 215)},
      {"clInfoBk", TColor(0x80000018u), QColor(255, 255, 225)},
      // Indices past the desktop's table show as window text, not as garbage.
      {"index 31", TColor(0x8000001Fu), QColor(0, 0, 0)},
      {"index 255", TColor(0x800000FFu), QColor(0, 0, 0)},
  };
  // The palette belongs to the whole application, so it is put back at the end for the tests that
  // follow. The EXPECT checks do not leave the function when they fail, so that last line is still
  // reached.
  const QPalette saved = QApplication::palette();
  // The same expected values serve both passes, so a lookup that asked the current palette would
  // fail in the dark one.
  for (const bool dark : {false, true}) {
    QApplication::setPalette(dark ? darkDesktop() : saved);
    for (const auto& c : cases) {
      EXPECT_TRUE(isSystemColor(c.stored)) << c.name;
      EXPECT_EQ(toQColor(c.stored), c.shown) << c.name << (dark ? " on a dark desktop" : "");
      // Converting back gives what it showed, as plain RGB.
      EXPECT_EQ(fromQColor(toQColor(c.stored)), fromQColor(c.shown)) << c.name;
    }
  }
  QApplication::setPalette(saved);
}

TEST(Colors, TheClassicPaletteReplacesADarkOneAndIsMadeOfTheSystemColours) {
  const QPalette saved = QApplication::palette();
  QApplication::setPalette(darkDesktop());
  // Called while the dark palette is installed, so light values read afterwards can only have been
  // set by this call.
  useClassicPalette();
  const QPalette p = QApplication::palette();
  // The disabled group is left out because its window text is grey (109), not clWindowText; it has
  // its own check after the loop.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    EXPECT_EQ(p.color(group, QPalette::Window), toQColor(clBtnFace));
    EXPECT_EQ(p.color(group, QPalette::Button), toQColor(clBtnFace));
    EXPECT_EQ(p.color(group, QPalette::WindowText), toQColor(clWindowText));
    EXPECT_EQ(p.color(group, QPalette::ButtonText), toQColor(clWindowText));
    EXPECT_EQ(p.color(group, QPalette::Text), toQColor(clWindowText));
    EXPECT_EQ(p.color(group, QPalette::Base), toQColor(clWindow));
    EXPECT_EQ(p.color(group, QPalette::Light), toQColor(clBtnHighlight));
    EXPECT_EQ(p.color(group, QPalette::Dark), toQColor(clBtnShadow));
  }
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::WindowText), QColor(109, 109, 109)) << "grey text";
  QApplication::setPalette(saved);
}

TEST(Colors, OnlyTheSystemPrefixMakesASystemColour) {
  EXPECT_EQ(clWindowText, TColor(0x80000008u));
  EXPECT_TRUE(isSystemColor(clWindowText));
  // Index 8 without the prefix is an ordinary colour, a very dark red.
  EXPECT_FALSE(isSystemColor(0x00000008));
  // This value has the top bit set as well, so testing that bit alone would wrongly accept it; the
  // whole top byte has to be 0x80.
  EXPECT_FALSE(isSystemColor(TColor(0x81000008u)));
  EXPECT_FALSE(isSystemColor(clWhite));
}

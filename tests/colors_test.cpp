// The colour values: the stored form (0x00BBGGRR or a system colour
// 0x800000nn) and its one conversion to and from Qt.
#include "frame/colors.h"

#include <gtest/gtest.h>

#include <QApplication>

TEST(Colors, StoredFormHasRedInTheLowByte) {
  EXPECT_EQ(colorRGB(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(colorRGB(159, 159, 255), 16752543);  // the drag strip
  EXPECT_EQ(clRed, colorRGB(255, 0, 0));
  EXPECT_EQ(clBlue, colorRGB(0, 0, 255));
  EXPECT_EQ(toQColor(0x563412), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
}

TEST(Colors, PlainColoursSurviveTheRoundTrip) {
  for (const TColor stored : {clBlack, clWhite, clRed, clBlue, colorRGB(1, 2, 3), colorRGB(254, 128, 0), 0x00FFFFFE})
    EXPECT_EQ(fromQColor(toQColor(stored)), stored) << std::hex << stored;
  for (const QColor& qt : {QColor(0, 0, 0), QColor(255, 255, 255), QColor(10, 200, 30), QColor(255, 0, 128)})
    EXPECT_EQ(toQColor(fromQColor(qt)), qt) << qt.name().toStdString();
}

TEST(Colors, FromQtKeepsRgbOnly) {
  EXPECT_EQ(fromQColor(QColor(10, 20, 30, 0)), colorRGB(10, 20, 30)) << "alpha is dropped";
  EXPECT_EQ(fromQColor(QColor::fromHsv(0, 255, 255)), clRed) << "other colour models are converted";
  EXPECT_FALSE(isSystemColor(fromQColor(QColor(255, 255, 255))));
}

TEST(Colors, SystemColoursAreTheirPaletteRoles) {
  QPalette palette;
  const struct {
    QPalette::ColorRole role;
    QColor shown;
  } roles[] = {{QPalette::WindowText, QColor(11, 12, 13)}, {QPalette::Button, QColor(21, 22, 23)},
               {QPalette::Light, QColor(31, 32, 33)},      {QPalette::Dark, QColor(41, 42, 43)},
               {QPalette::Base, QColor(51, 52, 53)},       {QPalette::Highlight, QColor(61, 62, 63)}};
  for (const auto& r : roles) palette.setColor(QPalette::Active, r.role, r.shown);

  const struct {
    const char* name;
    TColor stored;
    QColor shown;
  } cases[] = {
      {"clWindowText", clWindowText, QColor(11, 12, 13)},
      {"clBtnFace", clBtnFace, QColor(21, 22, 23)},
      {"clBtnHighlight", clBtnHighlight, QColor(31, 32, 33)},
      {"clBtnShadow", clBtnShadow, QColor(41, 42, 43)},
      {"clWindow", TColor(0x80000005u), QColor(51, 52, 53)},
      {"clHighlight", TColor(0x8000000Du), QColor(61, 62, 63)},
      // Indices past the desktop's table show as window text, not as garbage.
      {"index 31", TColor(0x8000001Fu), QColor(11, 12, 13)},
      {"index 255", TColor(0x800000FFu), QColor(11, 12, 13)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(isSystemColor(c.stored)) << c.name;
    EXPECT_EQ(toQColor(c.stored, palette), c.shown) << c.name;
    // Converting back gives what it showed, as plain RGB.
    EXPECT_EQ(fromQColor(toQColor(c.stored, palette)), fromQColor(c.shown)) << c.name;
  }
}

TEST(Colors, OnlyTheSystemPrefixMakesASystemColour) {
  EXPECT_EQ(clWindowText, TColor(0x80000008u));
  EXPECT_TRUE(isSystemColor(clWindowText));
  EXPECT_FALSE(isSystemColor(0x00000008));
  EXPECT_FALSE(isSystemColor(TColor(0x81000008u)));
  EXPECT_FALSE(isSystemColor(clWhite));
}

TEST(Colors, WithoutAPaletteTheApplicationsIsUsed) {
  const QPalette saved = QApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::Active, QPalette::WindowText, QColor(70, 80, 90));
  QApplication::setPalette(palette);
  EXPECT_EQ(toQColor(clWindowText), QColor(70, 80, 90));
  QApplication::setPalette(saved);
}

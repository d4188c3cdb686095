// Colour values: stored form <-> Qt colours; the classic system colours and
// the palette made of them.
#include "frame/colors.h"

#include <QApplication>
#include <array>

namespace {

// The Windows desktop's standard light values of the system colour indices 0..30.
constexpr std::array<QRgb, 31> classicColors = {
    qRgb(200, 200, 200),  // scroll bar
    qRgb(0, 0, 0),        // desktop background
    qRgb(153, 180, 209),  // active caption
    qRgb(191, 205, 219),  // inactive caption
    qRgb(240, 240, 240),  // menu
    qRgb(255, 255, 255),  // window background
    qRgb(100, 100, 100),  // window frame
    qRgb(0, 0, 0),        // menu text
    qRgb(0, 0, 0),        // window text
    qRgb(0, 0, 0),        // caption text
    qRgb(180, 180, 180),  // active border
    qRgb(244, 247, 252),  // inactive border
    qRgb(171, 171, 171),  // application workspace
    qRgb(0, 120, 215),    // highlight
    qRgb(255, 255, 255),  // highlighted text
    qRgb(240, 240, 240),  // button face
    qRgb(160, 160, 160),  // button shadow
    qRgb(109, 109, 109),  // grey text
    qRgb(0, 0, 0),        // button text
    qRgb(0, 0, 0),        // inactive caption text
    qRgb(255, 255, 255),  // button highlight
    qRgb(105, 105, 105),  // 3-D dark shadow
    qRgb(227, 227, 227),  // 3-D light
    qRgb(0, 0, 0),        // info text
    qRgb(255, 255, 225),  // info background
    qRgb(0, 0, 0),        // (unused index)
    qRgb(0, 102, 204),    // hot-tracked item
    qRgb(185, 209, 234),  // gradient active caption
    qRgb(215, 228, 242),  // gradient inactive caption
    qRgb(0, 120, 215),    // menu highlight
    qRgb(240, 240, 240),  // menu bar
};

enum SystemIndex : std::size_t {
  Window = 5,
  WindowText = 8,
  Highlight = 13,
  HighlightText = 14,
  ButtonFace = 15,
  ButtonShadow = 16,
  GrayText = 17,
  ButtonText = 18,
  ButtonHighlight = 20,
  DarkShadow = 21,
  Light3D = 22,
  InfoText = 23,
  InfoBackground = 24,
  HotTrack = 26,
  AppWorkspace = 12,
};

QColor classic(SystemIndex index) { return QColor(classicColors[index]); }

QPalette makeClassicPalette() {
  QPalette p;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    p.setColor(group, QPalette::Window, classic(ButtonFace));
    p.setColor(group, QPalette::WindowText, classic(disabled ? GrayText : WindowText));
    p.setColor(group, QPalette::Base, classic(disabled ? ButtonFace : Window));
    p.setColor(group, QPalette::AlternateBase, classic(ButtonFace));
    p.setColor(group, QPalette::Text, classic(disabled ? GrayText : WindowText));
    p.setColor(group, QPalette::PlaceholderText, classic(GrayText));
    p.setColor(group, QPalette::Button, classic(ButtonFace));
    p.setColor(group, QPalette::ButtonText, classic(disabled ? GrayText : ButtonText));
    p.setColor(group, QPalette::BrightText, classic(HighlightText));
    p.setColor(group, QPalette::Light, classic(ButtonHighlight));
    p.setColor(group, QPalette::Midlight, classic(Light3D));
    p.setColor(group, QPalette::Mid, classic(AppWorkspace));
    p.setColor(group, QPalette::Dark, classic(ButtonShadow));
    p.setColor(group, QPalette::Shadow, classic(DarkShadow));
    p.setColor(group, QPalette::Highlight, classic(disabled ? ButtonShadow : Highlight));
    p.setColor(group, QPalette::HighlightedText, classic(HighlightText));
    p.setColor(group, QPalette::Link, classic(HotTrack));
    p.setColor(group, QPalette::LinkVisited, QColor(85, 26, 139));
    p.setColor(group, QPalette::ToolTipBase, classic(InfoBackground));
    p.setColor(group, QPalette::ToolTipText, classic(InfoText));
  }
  return p;
}

}  // namespace

bool isSystemColor(TColor color) { return (std::uint32_t(color) & 0xFF000000u) == 0x80000000u; }

QColor toQColor(TColor color) {
  const auto value = std::uint32_t(color);
  if (isSystemColor(color)) {
    const std::uint32_t index = value & 0xFFu;
    // Indices past the desktop's table show as window text; at() makes a
    // wrong bound fail loudly rather than read past the table.
    return QColor(classicColors.at(index < classicColors.size() ? index : std::uint32_t(WindowText)));
  }
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor fromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return colorRGB(rgb.red(), rgb.green(), rgb.blue());
}

QPalette classicPalette() {
  static const QPalette palette = makeClassicPalette();
  return palette;
}

void useClassicPalette() {
  const QPalette classic = classicPalette();
  if (QApplication::palette() != classic) QApplication::setPalette(classic);
}

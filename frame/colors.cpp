// Colour values: stored form <-> Qt colours; system colours map to palette roles.
#include "frame/colors.h"

#include <QGuiApplication>
#include <array>

namespace {

// The desktop colour indices 0..30 and the palette role that paints the same thing.
constexpr std::array<QPalette::ColorRole, 31> systemRoles = {
    QPalette::Mid,              // scroll bar
    QPalette::Window,           // desktop background
    QPalette::Highlight,        // active caption
    QPalette::Mid,              // inactive caption
    QPalette::Window,           // menu
    QPalette::Base,             // window background
    QPalette::Shadow,           // window frame
    QPalette::WindowText,       // menu text
    QPalette::WindowText,       // window text
    QPalette::HighlightedText,  // caption text
    QPalette::Window,           // active border
    QPalette::Window,           // inactive border
    QPalette::Mid,              // application workspace
    QPalette::Highlight,        // highlight
    QPalette::HighlightedText,  // highlighted text
    QPalette::Button,           // button face
    QPalette::Dark,             // button shadow
    QPalette::PlaceholderText,  // grey text
    QPalette::ButtonText,       // button text
    QPalette::Text,             // inactive caption text
    QPalette::Light,            // button highlight
    QPalette::Shadow,           // 3-D dark shadow
    QPalette::Midlight,         // 3-D light
    QPalette::ToolTipText,      // info text
    QPalette::ToolTipBase,      // info background
    QPalette::Window,           // (unused index)
    QPalette::Link,             // hot-tracked item
    QPalette::Highlight,        // gradient active caption
    QPalette::Mid,              // gradient inactive caption
    QPalette::Highlight,        // menu highlight
    QPalette::Window,           // menu bar
};

}  // namespace

bool isSystemColor(TColor color) { return (std::uint32_t(color) & 0xFF000000u) == 0x80000000u; }

QColor toQColor(TColor color, const QPalette& palette) {
  const auto value = std::uint32_t(color);
  if (isSystemColor(color)) {
    const std::uint32_t index = value & 0xFFu;
    if (index < systemRoles.size()) return palette.color(QPalette::Active, systemRoles[index]);
    return palette.color(QPalette::Active, QPalette::WindowText);
  }
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor toQColor(TColor color) { return toQColor(color, QGuiApplication::palette()); }

TColor fromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return colorRGB(rgb.red(), rgb.green(), rgb.blue());
}

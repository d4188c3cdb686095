// The game's colour values (game/color.h) and their one conversion to and
// from what Qt paints.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

#include "game/color.h"

// The blue of the program's titles, button captions and legends.
inline constexpr TColor clCaptionBlue = colorRGB(0, 0, 232);

// True for the system colours 0x800000nn, which follow the desktop's palette.
bool isSystemColor(TColor color);

// What the colour shows now: a system colour is taken from `palette`.
QColor toQColor(TColor color, const QPalette& palette);
QColor toQColor(TColor color);  // with the application palette

// The plain RGB value of a colour (alpha dropped).
TColor fromQColor(const QColor& color);

// The game's colour values (game/color.h), their one conversion to and from
// what Qt paints, and the fixed light palette of every window.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

#include "game/color.h"

// The blue of the program's titles, button captions and legends.
inline constexpr TColor clCaptionBlue = colorRGB(0, 0, 232);

// True for the system colours 0x800000nn.
bool isSystemColor(TColor color);

// What the colour shows. A system colour is the classic light value of the
// Windows desktop the windows were drawn for, whatever the desktop's own
// theme: a dark theme must not turn the grey faces dark under the fixed
// blue texts.
QColor toQColor(TColor color);

// The plain RGB value of a colour (alpha dropped).
TColor fromQColor(const QColor& color);

// Qt's palette made of those classic values, for Qt's own drawing (lists,
// edits, the progress bar, the colour dialog, message boxes).
QPalette classicPalette();

// Makes the classic palette the application's, so that every window and
// every dialog the program opens uses it. Cheap when it already is.
void useClassicPalette();

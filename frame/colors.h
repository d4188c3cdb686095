// Colour values as the game stores them (0x00BBGGRR or a system colour
// 0x800000nn), and their one conversion to and from what Qt paints.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

using TColor = std::int32_t;

constexpr TColor colorRGB(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindowText = TColor(0x80000008u);
inline constexpr TColor clBtnFace = TColor(0x8000000Fu);
inline constexpr TColor clBtnHighlight = TColor(0x80000014u);
inline constexpr TColor clBtnShadow = TColor(0x80000010u);

// True for the system colours 0x800000nn, which follow the desktop's palette.
bool isSystemColor(TColor color);

// What the colour shows now: a system colour is taken from `palette`.
QColor toQColor(TColor color, const QPalette& palette);
QColor toQColor(TColor color);  // with the application palette

// The plain RGB value of a colour (alpha dropped).
TColor fromQColor(const QColor& color);

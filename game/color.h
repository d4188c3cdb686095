// Colour values as the game keeps and stores them: 0x00BBGGRR, or a system
// colour 0x800000nn, one of the desktop's classic colours.
#pragma once

#include <cstdint>

using TColor = std::int32_t;

constexpr TColor colorRGB(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindow = TColor(0x80000005u);
inline constexpr TColor clWindowText = TColor(0x80000008u);
inline constexpr TColor clBtnFace = TColor(0x8000000Fu);
inline constexpr TColor clBtnHighlight = TColor(0x80000014u);
inline constexpr TColor clBtnShadow = TColor(0x80000010u);

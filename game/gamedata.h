// The game data the windows share: the records table, the two tile colours
// and the language number. The main window owns it; dialogs are handed it.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "game/color.h"

// The empty entry of the records table: what a first run loads and a reset
// puts in every place.
inline const QString EmptyRecordName = QStringLiteral("Пусто");
inline constexpr std::int32_t EmptyRecordCount = 9999;

// What a first run starts with, and what a value missing from the store or
// unreadable there falls back to.
inline constexpr std::int32_t DefaultLngNum = 1;
inline constexpr TColor DefaultTrueColor = clRed;          // tiles on their home cells
inline constexpr TColor DefaultFalseColor = clWindowText;  // tiles off them

struct GameData {
  // In its stored order.
  std::int32_t LngNum = DefaultLngNum;
  std::array<QString, 10> RecordUser;
  std::array<std::int32_t, 10> RecordNum{};
  TColor TrueColor = DefaultTrueColor;
  TColor FalseColor = DefaultFalseColor;
};

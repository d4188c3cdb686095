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

struct GameData {
  // In its stored order.
  std::int32_t LngNum = 1;
  std::array<QString, 10> RecordUser;
  std::array<std::int32_t, 10> RecordNum{};
  TColor TrueColor = clRed;          // tiles on their home cells
  TColor FalseColor = clWindowText;  // tiles off them
};

// What the solve of a game was, once, for each output to phrase: the status
// bar, the screen reader and the name entry.
#pragma once

#include <cstdint>
#include <optional>

struct SolveReport {
  std::int32_t moves = 0;
  std::optional<int> shortest;  // the shortest solution of the game's first board, once known
  bool helped = false;          // a hint or the demonstration was used: no record
};

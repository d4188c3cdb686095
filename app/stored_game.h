// The game's lasting data as plain values, and the one way it is saved:
// from the close, at session end, and when Qt itself ends the process.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/registry.h"

struct StoredGame {
  std::array<std::string, 10> users;  // UTF-8
  std::array<std::int32_t, 10> counts{};
  std::int32_t trueColor = 0;
  std::int32_t falseColor = 0;
  std::int32_t lngNum = 0;
  bool operator==(const StoredGame&) const = default;
};

// The 23 values a save writes, in its order: ten record holders and their
// move counts as strings, the two colours as doubles, the language as a DWORD.
const std::vector<store::SavedValue>& storedGameValues();

// The game's key, SOFTWARE\Norvane\Квадрон v3.0 under the current user;
// `regFile` empty: the user's own key file where there is no registry.
store::RegistryKey openGameKey(const std::filesystem::path& regFile);

// Writes the 23 values as one save; `regFile` empty: the user's own key.
// Throws store::RegistryError naming the first value that could not be stored.
void saveStoredGame(const StoredGame& game, const std::filesystem::path& regFile);

// Qt ends the process with exit() from inside its event handling when the
// display connection is lost, where no Qt object may be used any more. While
// a copy of the data is kept here, such an end saves it; nothing of Qt is
// needed for that.
class SaveAtExit {
 public:
  explicit SaveAtExit(std::filesystem::path regFile);
  ~SaveAtExit();  // an orderly end: nothing is saved
  SaveAtExit(const SaveAtExit&) = delete;
  SaveAtExit& operator=(const SaveAtExit&) = delete;

  void keep(const StoredGame& game);  // cheap when nothing changed
  void forget();                      // saved, or given up: the end saves nothing
};

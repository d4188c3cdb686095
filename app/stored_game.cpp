// Saving the plain copy of the game's data, also from inside exit().
#include "app/stored_game.h"

#include <cstdlib>
#include <optional>

namespace {

// What an exit() saves; one program has one main window.
struct ExitCopy {
  std::filesystem::path regFile;
  std::optional<StoredGame> game;
};
ExitCopy* exitCopy = nullptr;

extern "C" void saveExitCopy() {
  if (exitCopy == nullptr || !exitCopy->game) return;
  try {
    saveStoredGame(*exitCopy->game, exitCopy->regFile);
  } catch (const std::exception&) {
    // The process is ending: there is nobody left to tell.
  }
}

}  // namespace

const std::vector<store::SavedValue>& storedGameValues() {
  static const std::vector<store::SavedValue> values = [] {
    using Type = store::SavedValue::Type;
    std::vector<store::SavedValue> list;
    for (int n = 1; n <= 10; ++n) {
      list.push_back({"User" + std::to_string(n), Type::string});
      list.push_back({"Num" + std::to_string(n), Type::string});
    }
    list.push_back({"TrueColor", Type::binaryDouble});
    list.push_back({"FalseColor", Type::binaryDouble});
    list.push_back({"LngNum", Type::dword});
    return list;
  }();
  return values;
}

store::RegistryKey openGameKey(const std::filesystem::path& regFile) {
  store::RegFileOptions options;
  if (!regFile.empty()) options.regFile = regFile;
  options.savedValues = storedGameValues();
  return store::RegistryKey("SOFTWARE\\Norvane\\Квадрон v3.0", std::move(options));
}

void saveStoredGame(const StoredGame& game, const std::filesystem::path& regFile) {
  store::RegistryKey key = openGameKey(regFile);
  for (int n = 1; n <= 10; ++n) {
    const auto i = std::size_t(n - 1);
    key.writeString("User" + std::to_string(n), game.users[i]);
    key.writeString("Num" + std::to_string(n), std::to_string(game.counts[i]));
  }
  // Colours go as the signed 32-bit value they are, widened to a double.
  key.writeBinaryDouble("TrueColor", double(game.trueColor));
  key.writeBinaryDouble("FalseColor", double(game.falseColor));
  key.writeDword("LngNum", std::uint32_t(game.lngNum));
  key.commit();
}

SaveAtExit::SaveAtExit(std::filesystem::path regFile) {
  static ExitCopy copy;
  static const bool registered = std::atexit(saveExitCopy) == 0;
  (void)registered;
  copy = ExitCopy{std::move(regFile), std::nullopt};
  exitCopy = &copy;
}

SaveAtExit::~SaveAtExit() { forget(); }

void SaveAtExit::keep(const StoredGame& game) {
  if (exitCopy != nullptr && exitCopy->game != game) exitCopy->game = game;
}

void SaveAtExit::forget() {
  if (exitCopy != nullptr) exitCopy->game.reset();
}

// How the per-user registry key is kept: where, and what a test hands in.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace store {

// A value that the program's saves write: its name (UTF-8) and how it is
// written (writeString, writeBinaryDouble, writeDword).
struct SavedValue {
  enum class Type { string, binaryDouble, dword };
  std::string name;
  Type type;
};

// Where the key lives on a system without a Windows registry:
// $XDG_CONFIG_HOME (default ~/.config)/Norvane/kvadron.reg. Empty on Windows.
std::filesystem::path defaultRegFile();

// How the key is kept.
struct RegFileOptions {
  // Where there is no Windows registry; ignored on Windows.
  std::filesystem::path regFile = defaultRegFile();
  // Runs once the whole save is written beside the old values (the new file,
  // flushed; in the Windows registry, the save's journal) and before it
  // replaces them; returning false fails the save there, as a full disk
  // would, and nothing of it is stored. For tests.
  std::function<bool()> beforeReplace;
  // How long a save, and in the Windows registry the opening of the key,
  // waits for another running copy of the game to finish its own save
  // before it fails (a save) or reads without finishing a save cut short
  // (an opening).
  std::chrono::milliseconds lockPatience = std::chrono::seconds(5);
  // In the Windows registry: runs before each change the store makes to a
  // value of the key (its journal's included, and those that finish a save
  // cut short), with the value's name; returning false fails that change, as
  // a full registry would. For tests.
  std::function<bool(const std::string& name)> beforeEachWrite = {};
  // The values the program's saves write, each once. In the Windows
  // registry a save's journal found in the key is trusted only as far as the
  // program writes one: these values, each at most once, of these types;
  // any other is none of its own and is finished by nobody. Empty: only a
  // journal that changes nothing is trusted.
  std::vector<SavedValue> savedValues = {};
};

}  // namespace store

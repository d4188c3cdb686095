// The places the main window reaches outside itself: the program's own,
// or a test's.
#pragma once

#include <QtGlobal>
#include <ctime>
#include <filesystem>
#include <functional>

#include "app/help_clock.h"

// The decimal separator of the system's locale.
char32_t systemDecimalSeparator();

// The places the main window reaches outside itself. The program uses the
// defaults; tests hand in their own.
struct MainSettings {
  std::filesystem::path registryFile;  // empty: the user's own key (a .reg file off Windows)
  std::filesystem::path languageFile;  // empty: languages.ini found beside the program
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
  // The decimal separator of stored move counts: the user's locale's.
  char32_t decimalSeparator = systemDecimalSeparator();
  // Milliseconds on a steady clock, by which the shuffle paints once per
  // display frame; empty: the system's own.
  std::function<qint64()> frameClock;
  // The hint, the demonstration and the search of each shuffle's shortest
  // solution, whose tables are kept in `solverCache` (empty: the user's
  // cache folder). Tests of other things turn it off, so that no answer of
  // the search comes in between.
  bool help = true;
  std::filesystem::path solverCache;
  // The help's times and the clock they are counted on (empty: the
  // program's own), which also paces what the demonstration tells a reader.
  HelpTimes helpTimes;
};

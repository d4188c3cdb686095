// A crash in the middle of a save: a child process saves two tables in turn and is killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "store/registry.h"
#include "tests/crash_tables.h"
#include "tests/store_testing.h"

namespace {

namespace fs = std::filesystem;
using crashtest::keyPath;
using store::RegistryKey;

// What the game's close writes.
void saveTable(const fs::path& file, int table) {
  RegistryKey key(keyPath, file);
  crashtest::writeTable(key, table);
  key.commit();
}

// Which table the file holds whole: 0 or 1; -1 for anything else.
int tableIn(const fs::path& file) {
  const RegistryKey key(keyPath, file);
  return key.damagedFile().empty() ? crashtest::tableIn(key) : -1;
}

std::size_t filesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(StoreCrash, AKillDuringASaveLeavesOneWholeTableAndTheNextSaveNoTemporaryFile) {
  const storetest::TempDir dir;
  const fs::path file = dir.path() / "Norvane" / "kvadron.reg";
  saveTable(file, 0);
  // Kills are spread over a few saves' time, so that they land in every step of one.
  const auto started = std::chrono::steady_clock::now();
  for (int round = 1; round <= 10; ++round) saveTable(file, round % 2);
  const auto oneSave = (std::chrono::steady_clock::now() - started) / 10;
  const auto seed = std::random_device()();
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int64_t> delay(
      0, std::chrono::duration_cast<std::chrono::microseconds>(3 * oneSave).count());

  int cutShort = 0;  // kills that left a temporary file behind: a save was cut in the middle
  for (int kill = 1; kill <= 300; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        for (int round = 0;; ++round) saveTable(file, round % 2);
      } catch (...) {
      }
      ::_exit(1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself; seed " << seed;

    const int table = tableIn(file);
    ASSERT_NE(table, -1) << "kill " << kill << " left no whole table; seed " << seed;
    if (filesIn(file.parent_path()) > 1) ++cutShort;
    saveTable(file, 1 - table);
    ASSERT_EQ(tableIn(file), 1 - table);
    ASSERT_EQ(filesIn(file.parent_path()), 1u) << "a temporary file outlived the next save; seed " << seed;
  }
  EXPECT_GT(cutShort, 0) << "no kill landed inside a save; seed " << seed;
}

}  // namespace

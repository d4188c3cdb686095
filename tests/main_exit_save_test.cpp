// The copy of the game data that an exit() from inside Qt saves: saved while kept, never after an orderly end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "app/stored_game.h"
#include "store/registry.h"
#include "tests/temp_folder.h"

namespace {

// Runs `act` in a child process, which ends it with exit(1) as Qt does:
// the objects of the code that calls exit() are still alive then.
void inAChildThatExits(const std::function<void()>& act) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    act();
    std::_Exit(2);  // `act` did not exit
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

StoredGame aGame() {
  StoredGame game;
  for (std::size_t i = 0; i < 10; ++i) {
    game.users[i] = "Игрок " + std::to_string(i);
    game.counts[i] = int(10 * i);
  }
  game.trueColor = 255;
  game.falseColor = -2147483640;
  game.lngNum = 2;
  return game;
}

TEST(SaveAtExit, AnExitSavesTheLastCopyKept) {
  TempFolder folder;
  const auto file = folder.path() / "kvadron.reg";
  inAChildThatExits([&] {
    SaveAtExit save(file);
    StoredGame game = aGame();
    save.keep(game);
    game.counts[0] = 3;
    save.keep(game);
    std::exit(1);
  });
  const store::RegistryKey key = openGameKey(file);
  EXPECT_EQ(key.readString("User10"), "Игрок 9");
  EXPECT_EQ(key.readString("Num1"), "3");
  EXPECT_EQ(key.readBinaryDouble("FalseColor"), -2147483640.0);
  EXPECT_EQ(key.readDword("LngNum"), 2u);
}

TEST(SaveAtExit, NothingIsSavedOnceForgottenOrAfterAnOrderlyEnd) {
  TempFolder folder;
  const auto file = folder.path() / "kvadron.reg";
  inAChildThatExits([&] {
    SaveAtExit save(file);
    save.keep(aGame());
    save.forget();  // the close saved, or the player gave up saving
    std::exit(1);
  });
  inAChildThatExits([&] {
    {
      SaveAtExit save(file);
      save.keep(aGame());
    }  // main() returned: its copy is gone before exit()
    std::exit(1);
  });
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace

// Tests of the registry key kept in a .reg file: its bytes, first run, damaged files and failing writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "store/registry.h"
#include "tests/store_testing.h"

namespace {

namespace fs = std::filesystem;
using store::RegFileOptions;
using store::RegistryError;
using store::RegistryKey;
using storetest::Bytes;
using storetest::readBytes;
using storetest::regeditFile;
using storetest::writeBytes;

const std::string keyPath = "SOFTWARE\\Norvane\\Квадрон v3.0";
const std::string header = "Windows Registry Editor Version 5.00\n\n";
const std::string ourSection = "[HKEY_CURRENT_USER\\SOFTWARE\\Norvane\\Квадрон v3.0]\n";

class StoreFile : public ::testing::Test {
 protected:
  storetest::TempDir dir;
  const fs::path folder = dir.path() / "config" / "Norvane";
  const fs::path file = folder / "kvadron.reg";

  std::vector<fs::path> filesInFolder() const {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::string failureOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const RegistryError& error) {
    return error.what();
  }
  return "no error";
}

void saveDefaults(RegistryKey& key) {
  for (int n = 1; n <= 10; ++n) {
    key.writeString("User" + std::to_string(n), "Пусто");
    key.writeString("Num" + std::to_string(n), "9999");
  }
  key.writeBinaryDouble("TrueColor", 255);
  key.writeBinaryDouble("FalseColor", -2147483640.0);
  key.writeDword("LngNum", 1);
}

TEST_F(StoreFile, FirstRunReadsNothingAndTheFirstSaveWritesTheFileAsRegeditWould) {
  RegistryKey key(keyPath, file);
  EXPECT_EQ(key.readString("User1"), "");
  EXPECT_THROW(key.readDword("LngNum"), RegistryError);
  EXPECT_FALSE(fs::exists(dir.path() / "config")) << "opening and reading create nothing";

  saveDefaults(key);
  std::string expected = header + ourSection;
  for (int n = 1; n <= 10; ++n)
    expected += "\"User" + std::to_string(n) + "\"=\"Пусто\"\n\"Num" + std::to_string(n) + "\"=\"9999\"\n";
  expected +=
      "\"TrueColor\"=hex:00,00,00,00,00,e0,6f,40\n"
      "\"FalseColor\"=hex:00,00,00,fe,ff,ff,df,c1\n"
      "\"LngNum\"=dword:00000001\n\n";
  storetest::expectRegeditFile(readBytes(file), expected);
  EXPECT_EQ(filesInFolder(), std::vector<fs::path>{"kvadron.reg"}) << "no temporary file is left";
}

TEST_F(StoreFile, KeysAndValuesOfOthersAreKeptByteForByte) {
  const std::string before = header + "[HKEY_CURRENT_USER\\Software\\Other]\n\"Their\"=hex(7):61,00,00,00,00,00\n\n" +
                             "[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\n"
                             "\"Extra\"=hex(b):01,00,00,00,00,00,00,00\n"
                             "\"User1\"=\"Old\"\n"
                             "\"Notes\"=hex(2):41,00,00,00\n\n"
                             "[-HKEY_CURRENT_USER\\Software\\Gone]\n\n";
  writeBytes(file, regeditFile(before));
  RegistryKey(keyPath, file).writeString("User1", "New");
  RegistryKey(keyPath, file).writeDword("LngNum", 3);
  std::string after = before;
  after.replace(after.find("\"Old\""), 5, "\"New\"");
  after.insert(after.find("\"Notes\"=hex(2):41,00,00,00\n") + 27, "\"LngNum\"=dword:00000003\n");
  storetest::expectRegeditFile(readBytes(file), after);
}

TEST_F(StoreFile, AHandWrittenUtf8FileIsReadAndRewrittenAsUtf16) {
  writeBytes(file, storetest::bytesOf("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\n"
                                      "\"User1\"=\"Вася\"\n\"Num1\"=\"15\"\n"));
  RegistryKey key(keyPath, file);
  EXPECT_EQ(key.readString("User1"), "Вася");
  key.writeString("Num1", "14");
  storetest::expectRegeditFile(readBytes(file), header +
                                                    "[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\n"
                                                    "\"User1\"=\"Вася\"\n\"Num1\"=\"14\"\n\n");
}

TEST_F(StoreFile, ADamagedFileIsSetAsideUnchangedAndWhatCouldBeReadIsKept) {
  const Bytes damaged = regeditFile(header + ourSection +
                                    "\"User1\"=\"Вася\"\n\"Num1\"=\"15\n"
                                    "\"TrueColor\"=hex:00,00,00,00,00,e0,6f,40\n\"Num2\"=hex:zz\n");
  writeBytes(file, damaged);
  {
    bool failFirst = true;
    RegistryKey key(keyPath, RegFileOptions{file, [&] { return !std::exchange(failFirst, false); }});
    EXPECT_EQ(key.readString("User1"), "Вася");
    EXPECT_EQ(key.readString("Num1"), "");
    EXPECT_EQ(key.readBinaryDouble("TrueColor"), 255.0);
    EXPECT_EQ(readBytes(file), damaged) << "reading changes nothing";
    EXPECT_THROW(key.writeDword("LngNum", 2), RegistryError);
    EXPECT_EQ(readBytes(file), damaged);
    key.writeDword("LngNum", 2);
    key.writeDword("LngNum", 3);
  }
  EXPECT_EQ(filesInFolder(), (std::vector<fs::path>{"kvadron.reg", "kvadron.reg.damaged"}));
  EXPECT_EQ(readBytes(folder / "kvadron.reg.damaged"), damaged);
  storetest::expectRegeditFile(readBytes(file), header + ourSection +
                                                    "\"User1\"=\"Вася\"\n"
                                                    "\"TrueColor\"=hex:00,00,00,00,00,e0,6f,40\n"
                                                    "\"LngNum\"=dword:00000003\n\n");
  // A second damaged file is set aside beside the first, which stays as it was.
  const Bytes garbage = storetest::bytesOf("\x01\x02 not a registry file");
  writeBytes(file, garbage);
  RegistryKey(keyPath, file).writeString("User1", "Петя");
  EXPECT_EQ(readBytes(folder / "kvadron.reg.damaged"), damaged);
  EXPECT_EQ(readBytes(folder / "kvadron.reg.damaged-2"), garbage);
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "Петя");
}

TEST_F(StoreFile, AWriteThatCannotBeStoredFailsNamingItsValue) {
  fs::create_directories(dir.path() / "config");
  writeBytes(dir.path() / "config" / "Norvane", {});  // a file where the folder should be
  RegistryKey key(keyPath, file);
  EXPECT_EQ(failureOf([&] { key.writeString("Num7", "12"); }), "Failed to set data for 'Num7'");
  EXPECT_EQ(failureOf([&] { key.writeBinaryDouble("TrueColor", 255); }), "Failed to set data for 'TrueColor'");
  EXPECT_EQ(failureOf([&] { key.writeDword("LngNum", 1); }), "Failed to set data for 'LngNum'");
}

TEST_F(StoreFile, AFolderWithoutWriteAccessFailsTheWrite) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  RegistryKey(keyPath, file).writeString("User1", "Вася");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(failureOf([&] { RegistryKey(keyPath, file).writeString("User1", "Петя"); }),
            "Failed to set data for 'User1'");
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "Вася");
}

TEST_F(StoreFile, AFailureBeforeTheRenameLeavesTheOldFileAndEarlierValuesStayWritten) {
  RegistryKey(keyPath, file).writeString("User1", "Вася");
  const Bytes old = readBytes(file);
  int replacements = 0;
  RegFileOptions options{file, [&] { return ++replacements < 2; }};  // the second replacement fails
  RegistryKey key(keyPath, options);
  key.writeString("Num1", "15");
  EXPECT_EQ(failureOf([&] { key.writeString("User2", "Петя"); }), "Failed to set data for 'User2'");
  EXPECT_EQ(filesInFolder(), std::vector<fs::path>{"kvadron.reg"}) << "the temporary file is removed";
  const RegistryKey reopened(keyPath, file);
  EXPECT_EQ(reopened.readString("User1"), "Вася");
  EXPECT_EQ(reopened.readString("Num1"), "15");
  EXPECT_EQ(reopened.readString("User2"), "");
  // Nothing of the failed write is kept in memory either.
  EXPECT_EQ(key.readString("User2"), "");

  RegFileOptions failing{file, [] { return false; }};
  const Bytes beforeFailure = readBytes(file);
  EXPECT_THROW(RegistryKey(keyPath, failing).writeString("User1", "Коля"), RegistryError);
  EXPECT_EQ(readBytes(file), beforeFailure);
  EXPECT_NE(beforeFailure, old);
}

TEST_F(StoreFile, AFileThatCannotBeReadIsNeverReplaced) {
  fs::create_directories(file);  // a folder where the file should be
  RegistryKey key(keyPath, file);
  EXPECT_EQ(key.readString("User1"), "");
  EXPECT_THROW(key.writeString("User1", "Вася"), RegistryError);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_TRUE(fs::is_empty(file));
}

TEST_F(StoreFile, AWriteOfTheValueTheFileHoldsStoresNothingUnlessTheFileChanged) {
  RegistryKey(keyPath, file).writeString("User1", "Вася");
  auto inode = [&] {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return status.st_ino;
  };
  const auto first = inode();
  RegistryKey key(keyPath, file);
  key.writeString("User1", "Вася");
  EXPECT_EQ(inode(), first) << "the same value again is not rewritten";
  fs::remove(file);
  key.writeString("User1", "Вася");
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "Вася") << "a file removed meanwhile is written again";
}

TEST_F(StoreFile, ASymbolicLinkToTheFileStaysALink) {
  const fs::path real = dir.path() / "dotfiles" / "kvadron.reg";
  writeBytes(real, regeditFile(header + ourSection + "\"User1\"=\"Вася\"\n\n"));
  fs::create_directories(folder);
  fs::create_symlink(real, file);
  RegistryKey(keyPath, file).writeString("Num1", "15");
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(RegistryKey(keyPath, real).readString("Num1"), "15");
}

TEST(StoreDefaultFile, IsInTheUsersConfigurationFolder) {
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string xdg = savedXdg != nullptr ? savedXdg : "";
  setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
  EXPECT_EQ(store::defaultRegFile(), fs::path("/home/someone/.cfg/Norvane/kvadron.reg"));
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(store::defaultRegFile(), fs::path(home) / ".config" / "Norvane" / "kvadron.reg");
  if (savedXdg != nullptr) {
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace

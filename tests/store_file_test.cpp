// Tests of the registry key kept in a .reg file: its bytes, first run, damaged files, failing writes, the lock
// between running copies and the file's permissions.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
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

// Runs a RegistryKey against real files in a temporary folder and compares what it leaves on disk
// with bytes or text spelled out in the tests. The usual path is to prepare the file, open a key,
// which reads it, queue values with the write calls, commit, and then look at the file, its folder
// or a freshly opened key. A failing disk is played by a callback in RegFileOptions that returns
// false, a second running copy by a flock on the folder, and an unprivileged user by dropping two
// capabilities of the test's thread. A key that has failed to commit drops what was queued, so
// tests write their values again before the next commit.
const std::string keyPath = "SOFTWARE\\Norvane\\Квадрон v3.0";
const std::string header = "Windows Registry Editor Version 5.00\n\n";
// The section as a first save creates it, spelled like keyPath. Other tests put "Software" in
// their files and still find the key, so section names are matched without regard to case, and a
// spelling already in the file is kept.
const std::string ourSection = "[HKEY_CURRENT_USER\\SOFTWARE\\Norvane\\Квадрон v3.0]\n";

class StoreFile : public ::testing::Test {
 protected:
  // Must stay the first member: folder and file below are built from its path, and members are
  // initialised in order of declaration.
  storetest::TempDir dir;
  // Two levels that the fixture does not create, so that the first save has to make them itself.
  const fs::path folder = dir.path() / "config" / "Norvane";
  const fs::path file = folder / "kvadron.reg";

  // Sorted because a directory iterator gives no particular order. Throws if the folder does not
  // exist, so a test calls it only after something has created the folder.
  std::vector<fs::path> filesInFolder() const {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// While it lives, this thread meets file permissions as an unprivileged
// user does, also where the tests run as root: root's two capabilities that
// pass over them leave its effective set, and come back afterwards.
class ObeyingPermissions {
 public:
  // If either system call fails, lowered_ stays false and the destructor changes nothing. Tests
  // therefore probe the permissions themselves before relying on this object.
  ObeyingPermissions() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    // Version 3 of the capability interface passes 64 bits as two 32-bit structures, so both must
    // be read and written back.
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // Both capabilities have numbers below 32, hence index 0. Only the effective set is lowered;
    // the permitted set keeps them, which is what lets the destructor raise them again.
    lowered[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
    lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  // Has to run on the thread that made the object, since capabilities belong to a thread. Hence
  // the tests keep it in an inner block and check the results after that block.
  ~ObeyingPermissions() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
  }
  ObeyingPermissions(const ObeyingPermissions&) = delete;
  ObeyingPermissions& operator=(const ObeyingPermissions&) = delete;

 private:
  // The second field, pid 0, means the calling thread.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

// Turns the outcome into text, so that one comparison checks both that a write failed and which
// value it named. Exceptions of other types pass through and fail the test.
std::string failureOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const RegistryError& error) {
    return error.what();
  }
  return "no error";
}

// One save: the writes through a key of their own, then the commit.
void save(const fs::path& file, const std::function<void(RegistryKey&)>& writes) {
  // Opening a new key reads the file afresh, so consecutive saves see each other's results through
  // the disk and not through memory. If writes throws, the commit is not reached.
  RegistryKey key(keyPath, file);
  writes(key);
  key.commit();
}

// Queues 23 values, ten pairs and three singles, and commits once. Callers must not expect to add
// to the same save afterwards.
void saveDefaults(RegistryKey& key) {
  for (int n = 1; n <= 10; ++n) {
    key.writeString("User" + std::to_string(n), "Пусто");
    key.writeString("Num" + std::to_string(n), "9999");
  }
  key.writeBinaryDouble("TrueColor", 255);
  key.writeBinaryDouble("FalseColor", -2147483640.0);
  key.writeDword("LngNum", 1);
  key.commit();
}

TEST_F(StoreFile, FirstRunReadsNothingAndTheFirstSaveWritesTheFileAsRegeditWould) {
  RegistryKey key(keyPath, file);
  EXPECT_EQ(key.readString("User1"), "");
  // A missing string reads as empty, but a missing number has no such neutral value and throws.
  EXPECT_THROW(key.readDword("LngNum"), RegistryError);
  EXPECT_FALSE(fs::exists(dir.path() / "config")) << "opening and reading create nothing";

  saveDefaults(key);
  std::string expected = header + ourSection;
  // Values stand in the file in the order they were first written, so the pairs alternate here
  // just as in saveDefaults.
  for (int n = 1; n <= 10; ++n)
    expected += "\"User" + std::to_string(n) + "\"=\"Пусто\"\n\"Num" + std::to_string(n) + "\"=\"9999\"\n";
  // Doubles are stored as their eight bytes, lowest first: 255 is 0x406FE00000000000 and so ends
  // in e0,6f,40; -2147483640 is 0xC1DFFFFFFE000000 and ends in df,c1. The blank line after the
  // last value closes the section.
  expected +=
      "\"TrueColor\"=hex:00,00,00,00,00,e0,6f,40\n"
      "\"FalseColor\"=hex:00,00,00,fe,ff,ff,df,c1\n"
      "\"LngNum\"=dword:00000001\n\n";
  storetest::expectRegeditFile(readBytes(file), expected);
  EXPECT_EQ(filesInFolder(), std::vector<fs::path>{"kvadron.reg"}) << "no temporary file is left";
}

TEST_F(StoreFile, KeysAndValuesOfOthersAreKeptByteForByte) {
  // A removal of the game's key, as an import file may start, is not the key.
  const std::string before = header + "[HKEY_CURRENT_USER\\Software\\Other]\n\"Their\"=hex(7):61,00,00,00,00,00\n\n" +
                             "[-HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\n"
                             "\"Extra\"=hex(b):01,00,00,00,00,00,00,00\n"
                             "\"User1\"=\"Old\"\n"
                             "\"Notes\"=hex(2):41,00,00,00\n\n"
                             "[-HKEY_CURRENT_USER\\Software\\Gone]\n\n";
  writeBytes(file, regeditFile(before));
  // Also shows that the "[-...]" line above did not hide or end the key that follows it.
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "Old");
  // Two saves for two cases: a value already in the file is replaced where it stands, and a new
  // one goes behind the last value of the section.
  save(file, [](RegistryKey& key) { key.writeString("User1", "New"); });
  save(file, [](RegistryKey& key) { key.writeDword("LngNum", 3); });
  std::string after = before;
  after.replace(after.find("\"Old\""), 5, "\"New\"");
  // 27 is the length of the searched line with its newline, so the new value lands after "Notes"
  // and before the blank line that ends the section.
  after.insert(after.find("\"Notes\"=hex(2):41,00,00,00\n") + 27, "\"LngNum\"=dword:00000003\n");
  storetest::expectRegeditFile(readBytes(file), after);
}

TEST_F(StoreFile, AHandWrittenUtf8FileIsReadAndRewrittenAsUtf16) {
  // No byte order mark, the older header and no blank lines: the rewrite supplies the current
  // header and the blank lines, but keeps the section's spelling and the order of values.
  writeBytes(file, storetest::bytesOf("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\n"
                                      "\"User1\"=\"Вася\"\n\"Num1\"=\"15\"\n"));
  RegistryKey key(keyPath, file);
  EXPECT_EQ(key.readString("User1"), "Вася");
  key.writeString("Num1", "14");
  key.commit();
  storetest::expectRegeditFile(readBytes(file), header +
                                                    "[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\n"
                                                    "\"User1\"=\"Вася\"\n\"Num1\"=\"14\"\n\n");
}

TEST_F(StoreFile, ADamagedFileIsSetAsideUnchangedAndWhatCouldBeReadIsKept) {
  // Damaged after its third record: a string that never ends.
  const Bytes damaged = regeditFile(header + ourSection +
                                    "\"User1\"=\"Вася\"\n\"Num1\"=\"15\"\n\"User2\"=\"Петя\"\n\"Num2\"=\"17\"\n"
                                    "\"User3\"=\"Коля\"\n\"Num3\"=\"2\n"
                                    "\"TrueColor\"=hex:00,00,00,00,00,e0,6f,40\n\"Num4\"=hex:zz\n");
  writeBytes(file, damaged);
  const fs::path kept = folder / "kvadron.reg.damaged";
  {
    bool failFirst = true;
    // The callback is asked before the file is replaced. exchange hands back true the first time,
    // so the first commit is refused; from then on it hands back false and commits go through.
    RegistryKey key(keyPath, RegFileOptions{file, [&] { return !std::exchange(failFirst, false); }});
    EXPECT_EQ(key.readString("User3"), "Коля");
    EXPECT_EQ(key.readString("Num3"), "");
    EXPECT_EQ(key.readBinaryDouble("TrueColor"), 255.0);
    EXPECT_EQ(readBytes(file), damaged) << "reading changes nothing";
    EXPECT_EQ(key.damagedFile(), kept) << "the original is kept at once, so that the player can be told where";
    EXPECT_EQ(readBytes(kept), damaged);
    // The game opens the key again to save: the same damaged file is not kept twice.
    EXPECT_EQ(RegistryKey(keyPath, file).damagedFile(), kept);
    key.writeDword("LngNum", 2);
    EXPECT_THROW(key.commit(), RegistryError);
    // The refused commit must leave even the damaged file as it was, although a copy already
    // exists.
    EXPECT_EQ(readBytes(file), damaged);
    // Written again because the failed commit dropped the queued 2; the expected text below holds
    // 3.
    key.writeDword("LngNum", 3);
    key.commit();
  }
  EXPECT_EQ(filesInFolder(), (std::vector<fs::path>{"kvadron.reg", "kvadron.reg.damaged"}));
  EXPECT_EQ(readBytes(kept), damaged);
  // The two unreadable records are gone from the new file and survive only in the copy set aside.
  storetest::expectRegeditFile(readBytes(file), header + ourSection +
                                                    "\"User1\"=\"Вася\"\n\"Num1\"=\"15\"\n\"User2\"=\"Петя\"\n"
                                                    "\"Num2\"=\"17\"\n\"User3\"=\"Коля\"\n"
                                                    "\"TrueColor\"=hex:00,00,00,00,00,e0,6f,40\n"
                                                    "\"LngNum\"=dword:00000003\n\n");
  EXPECT_EQ(RegistryKey(keyPath, file).damagedFile(), fs::path()) << "a file read whole";
  // A second damaged file is set aside beside the first, which stays as it was.
  const Bytes garbage = storetest::bytesOf("\x01\x02 not a registry file");
  // Its bytes differ from the copy kept earlier, so it needs a name of its own. The same bytes
  // would have been matched to the existing copy, as in the reopening above.
  writeBytes(file, garbage);
  save(file, [](RegistryKey& key) { key.writeString("User1", "Петя"); });
  EXPECT_EQ(readBytes(kept), damaged);
  EXPECT_EQ(readBytes(folder / "kvadron.reg.damaged-2"), garbage);
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "Петя");
}

TEST_F(StoreFile, ADamagedFileThatCannotBeSetAsideIsReportedInItsPlaceAndNeverReplaced) {
  const Bytes damaged = regeditFile(header + ourSection + "\"User1\"=\"Вася\"\n\"Num1\"=\"15\n");
  writeBytes(file, damaged);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);  // nothing can be put beside it
  {
    // Without this, root would write into the folder in spite of its mode and the copy would
    // succeed.
    const ObeyingPermissions unprivileged;
    ASSERT_FALSE(std::ofstream(folder / "probe").is_open()) << "this user writes into the folder all the same";
    RegistryKey key(keyPath, file);
    EXPECT_EQ(key.readString("User1"), "Вася");
    EXPECT_EQ(key.damagedFile(), file) << "the original, which is still where it was";
    key.writeString("User1", "Петя");
    // Replacing the file would destroy the only copy of the damaged original, so the commit has to
    // fail.
    EXPECT_THROW(key.commit(), RegistryError);
    EXPECT_EQ(RegistryKey(keyPath, file).damagedFile(), file);
  }
  // An unprivileged owner could not delete the folder's contents without write access.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(readBytes(file), damaged);
  EXPECT_EQ(filesInFolder(), std::vector<fs::path>{"kvadron.reg"});
}

TEST_F(StoreFile, EachFailedSaveNamesTheFirstValueItCouldNotStore) {
  // This callback refuses each replacement, so a commit cannot succeed with this key.
  RegistryKey key(keyPath, RegFileOptions{file, [] { return false; }});
  key.writeString("Num7", "12");
  key.writeBinaryDouble("TrueColor", 255);
  EXPECT_EQ(failureOf([&] { key.commit(); }), "Failed to set data for 'Num7'");
  // Num7 and TrueColor went with the failed commit. Were they still queued, the next error would
  // name Num7 again.
  key.writeDword("LngNum", 1);
  EXPECT_EQ(failureOf([&] { key.commit(); }), "Failed to set data for 'LngNum'") << "each save names its own";
  // No line of the file can hold such a name: the write itself fails.
  EXPECT_EQ(failureOf([&] { key.writeString("two\nlines", "x"); }), "Failed to set data for 'two\nlines'");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(StoreFile, AFolderWithoutWriteAccessFailsTheWrite) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  save(file, [](RegistryKey& key) { key.writeString("User1", "Вася"); });
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // failureOf wraps opening, writing and committing together, so this does not tell which step
  // reported the error.
  EXPECT_EQ(failureOf([&] { save(file, [](RegistryKey& key) { key.writeString("User1", "Петя"); }); }),
            "Failed to set data for 'User1'");
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "Вася");
}

TEST_F(StoreFile, AFailedSaveLeavesTheOldFileWholeAndNamesTheFirstValueItChanged) {
  save(file, [](RegistryKey& key) { key.writeString("User1", "Вася"); });
  const Bytes old = readBytes(file);
  RegistryKey key(keyPath, RegFileOptions{file, [] { return false; }});  // as a full disk would
  // Had this write counted as a change, the error below would name User1, which the file already
  // holds, in place of Num1.
  key.writeString("User1", "Вася");                                      // unchanged: not what failed
  key.writeString("Num1", "15");
  key.writeString("User2", "Петя");
  EXPECT_EQ(failureOf([&] { key.commit(); }), "Failed to set data for 'Num1'");
  EXPECT_EQ(readBytes(file), old) << "nothing of the save is written";
  EXPECT_EQ(filesInFolder(), std::vector<fs::path>{"kvadron.reg"}) << "the temporary file is removed";
  // A failed commit takes the key back to what the file holds, and Num1 is not in it.
  EXPECT_EQ(key.readString("Num1"), "") << "nor kept in memory";
  // The next save writes everything again.
  save(file, [](RegistryKey& next) {
    next.writeString("Num1", "15");
    next.writeString("User2", "Петя");
  });
  const RegistryKey reopened(keyPath, file);
  EXPECT_EQ(reopened.readString("User1"), "Вася");
  EXPECT_EQ(reopened.readString("Num1"), "15");
  EXPECT_EQ(reopened.readString("User2"), "Петя");
}

TEST_F(StoreFile, ASaveReplacesTheFileOnceWithTheWholeKey) {
  int replacements = 0;
  // Lets each replacement through and counts it: the 23 writes of saveDefaults must lead to one
  // replacement, not one per value.
  RegistryKey key(keyPath, RegFileOptions{file, [&] { return ++replacements > 0; }});
  saveDefaults(key);
  EXPECT_EQ(replacements, 1);
  EXPECT_EQ(key.readString("User10"), "Пусто");
}

TEST_F(StoreFile, AFileThatCannotBeReadIsNeverReplaced) {
  const Bytes stored = regeditFile(header + ourSection + "\"User1\"=\"Вася\"\n\n");
  // Each case makes a path that exists but cannot be read, and brings its own check that nothing
  // there was touched. The functions capture by reference and run in the loop below.
  const struct {
    const char* what;
    std::function<void()> make;
    std::function<void()> expectUnchanged;
  } cases[] = {
      {"a folder where the file should be", [&] { fs::create_directories(file); },
       [&] {
         EXPECT_TRUE(fs::is_directory(file));
         EXPECT_TRUE(fs::is_empty(file));
       }},
      {"a file without read permission",
       [&] {
         writeBytes(file, stored);
         fs::permissions(file, fs::perms::none);
       },
       [&] {
         // The mode is compared first, because the next line has to change it before an
         // unprivileged user can read the bytes.
         EXPECT_EQ(fs::status(file).permissions(), fs::perms::none);
         fs::permissions(file, fs::perms::owner_read);
         EXPECT_EQ(readBytes(file), stored);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away the previous case, whose folder stands at the same path where the next one needs
    // a file.
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.make();
    {
      const ObeyingPermissions unprivileged;
      // The regular-file test is needed for the first case: opening a directory as a stream for
      // reading can succeed on Linux.
      ASSERT_FALSE(std::ifstream(file).is_open() && fs::is_regular_file(file)) << "this user reads it all the same";
      RegistryKey key(keyPath, file);
      EXPECT_EQ(key.readString("User1"), "");
      // Reading gives an empty string, as for a missing file, but the write is refused at once,
      // without waiting for a commit. Otherwise content that could not be read would be
      // overwritten.
      EXPECT_THROW(key.writeString("User1", "Петя"), RegistryError);
    }
    c.expectUnchanged();
  }
}

TEST_F(StoreFile, ASaveOfTheValuesTheFileHoldsWritesNothingUnlessTheFileChanged) {
  save(file, [](RegistryKey& key) { key.writeString("User1", "Вася"); });
  // Tells a replaced file from an untouched one: a save puts a newly created file in the old one's
  // place, which has another inode number.
  auto inode = [&] {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return status.st_ino;
  };
  const auto first = inode();
  save(file, [](RegistryKey& key) { key.writeString("User1", "Вася"); });
  EXPECT_EQ(inode(), first) << "the same value again is not rewritten";
  // Opened while the file still exists, so the key remembers the value about to be written. The
  // commit must compare with the file as it is now, not just with that memory, or it would write
  // nothing.
  RegistryKey key(keyPath, file);
  fs::remove(file);
  key.writeString("User1", "Вася");
  key.commit();
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "Вася") << "a file removed meanwhile is written again";
}

TEST_F(StoreFile, TemporaryFilesOfASaveCutShortAreRemovedByTheNextSave) {
  save(file, [](RegistryKey& key) { key.writeString("User1", "Вася"); });
  // Leftovers are recognised by the file's own name, ".tmp-" and six characters.
  for (const char* name : {"kvadron.reg.tmp-a1B2c3", "kvadron.reg.tmp-zzzzzz"}) writeBytes(folder / name, {1, 2});
  // Near misses that must stay: five characters after the dash, another suffix, and another file's
  // name.
  for (const char* name : {"kvadron.reg.tmp-short", "kvadron.reg.backup", "other.reg.tmp-a1B2c3"})
    writeBytes(folder / name, {3});
  save(file, [](RegistryKey& key) { key.writeString("User1", "Вася"); });  // nothing changed: still tidied
  EXPECT_EQ(filesInFolder(), (std::vector<fs::path>{"kvadron.reg", "kvadron.reg.backup", "kvadron.reg.tmp-short",
                                                    "other.reg.tmp-a1B2c3"}));
}

TEST_F(StoreFile, SavesOfTwoRunningCopiesAreSerialisedAndTheLastWinsWhole) {
  save(file, [](RegistryKey& key) { key.writeString("User1", "old"); });
  // Both keys read the file before either commits, so second knows nothing of what first writes.
  RegistryKey first(keyPath, file);
  RegistryKey second(keyPath, file);
  for (int n = 1; n <= 10; ++n) {
    first.writeString("User" + std::to_string(n), "first");
    second.writeString("User" + std::to_string(n), "second");
  }
  // Another copy holds the folder's lock in the middle of its own save.
  const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  std::thread saving([&] { first.commit(); });
  // Gives the thread time to reach the lock. A commit that ignored it would have replaced the file
  // by then, and the next check would see "first".
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Opening and reading do not wait for the lock; otherwise this line would hang, as the lock is
  // released after it.
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "old") << "the save waits for the other copy";
  ::close(other);
  saving.join();
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "first");
  second.commit();
  const RegistryKey after(keyPath, file);
  // Ten values, to show that the result is not a mixture of the two copies.
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(after.readString("User" + std::to_string(n)), "second");
}

TEST_F(StoreFile, ASaveWaitsForAnotherCopyAsLongAsItsPatienceAndThenFails) {
  using namespace std::chrono_literals;
  save(file, [](RegistryKey& key) { key.writeString("User1", "old"); });
  const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  // Commits on another thread so that this one can hold or release the lock meanwhile. The key is
  // captured by reference and must outlive the returned future.
  auto commitLater = [](RegistryKey& key) {
    return std::async(std::launch::async, [&key] { return failureOf([&key] { key.commit(); }); });
  };
  {
    // Another copy's save that holds the lock for a second is waited for.
    RegistryKey key(keyPath, file);
    key.writeString("User1", "waited");
    auto saving = commitLater(key);
    // The default patience has to be longer than this second, as the key above sets none.
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(::flock(other, LOCK_UN), 0);
    EXPECT_EQ(saving.get(), "no error");
  }
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "waited");

  // A lock that is never released ends in the save's error.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  // An empty callback leaves replacements alone; the third field is the patience, here 100 ms in
  // place of the default.
  RegistryKey key(keyPath, RegFileOptions{file, {}, 100ms});
  key.writeString("User1", "given up");
  auto saving = commitLater(key);
  // An EXPECT and not an ASSERT, so that a failure still reaches the close below. The ten seconds
  // are a generous bound on a wait that should take about a tenth of one.
  EXPECT_EQ(saving.wait_for(10s), std::future_status::ready) << "the save gives up waiting";
  ::close(other);  // so that a save that waits for ever ends all the same
  EXPECT_EQ(saving.get(), "Failed to set data for 'User1'");
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "waited");
}

TEST_F(StoreFile, ASaveKeepsTheFilesPermissions) {
  for (const fs::perms mode : {fs::perms(0644), fs::perms(0600), fs::perms(0640)}) {
    // Puts the value back to one that differs from the save below. Without it the second and third
    // rounds would save what the file already holds, and nothing would be replaced.
    save(file, [](RegistryKey& key) { key.writeString("User1", "Вася"); });
    fs::permissions(file, mode);
    // The replacement is a new file, so the mode has to be carried over from the old one.
    save(file, [](RegistryKey& key) { key.writeString("User1", "Петя"); });
    EXPECT_EQ(fs::status(file).permissions(), mode) << std::oct << int(mode);
    EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "Петя") << "the file was replaced";
  }
}

TEST_F(StoreFile, SymbolicLinksAreFollowedAndKept) {
  const fs::path real = dir.path() / "dotfiles" / "kvadron.reg";
  writeBytes(real, regeditFile(header + ourSection + "\"User1\"=\"Вася\"\n\n"));
  fs::create_directories(folder);
  fs::create_symlink(real, file);
  save(file, [](RegistryKey& key) { key.writeString("Num1", "15"); });
  EXPECT_TRUE(fs::is_symlink(file));
  // Read through the real path, to prove that the value went to the link's target.
  EXPECT_EQ(RegistryKey(keyPath, real).readString("Num1"), "15");

  // A link made before the first run, to a file (and a folder) not there yet.
  const fs::path synced = dir.path() / "synced" / "games" / "kvadron.reg";
  // Removes the link itself; the file it points to stays.
  fs::remove(file);
  // A relative target counts from the folder of the link: two levels up from config/Norvane is the
  // temporary folder, which gives the path in synced.
  fs::create_symlink("../../synced/games/kvadron.reg", file);
  save(file, [](RegistryKey& key) { key.writeString("User1", "Петя"); });
  EXPECT_TRUE(fs::is_symlink(file)) << "the link is not cut";
  EXPECT_EQ(RegistryKey(keyPath, synced).readString("User1"), "Петя");
  EXPECT_EQ(RegistryKey(keyPath, file).readString("User1"), "Петя");
  // Neither a temporary file nor a copy is left beside the link.
  EXPECT_EQ(filesInFolder(), std::vector<fs::path>{"kvadron.reg"});
}

TEST_F(StoreFile, ALinkLoopReadsAsMissingAndRefusesWrites) {
  fs::create_directories(folder);
  // The link names itself, so resolving it cannot end at a file.
  fs::create_symlink("kvadron.reg", file);
  RegistryKey key(keyPath, file);
  EXPECT_EQ(key.readString("User1"), "");
  // Refused at the write already. Replacing the link with a file would be the only way to store
  // anything here, and the last check rules that out.
  EXPECT_THROW(key.writeString("User1", "Вася"), RegistryError);
  EXPECT_TRUE(fs::is_symlink(file));
}

TEST(StoreDefaultFile, IsInTheUsersConfigurationFolder) {
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the text behind the pointer. Afterwards savedXdg serves
  // only to tell whether the variable was set.
  const std::string xdg = savedXdg != nullptr ? savedXdg : "";
  setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
  EXPECT_EQ(store::defaultRegFile(), fs::path("/home/someone/.cfg/Norvane/kvadron.reg"));
  // A relative path does not count, and the folder falls back to .config in the home folder.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(store::defaultRegFile(), fs::path(home) / ".config" / "Norvane" / "kvadron.reg");
  // The environment is shared by the whole process, so tests that run later must find it as it
  // was; a variable that was unset is removed and not left empty.
  if (savedXdg != nullptr) {
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace

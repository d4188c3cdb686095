// Tests of the registry key's value rules, run on the real registry on Windows and on the .reg file elsewhere.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/raw_value.h"
#include "store/registry.h"
#include "tests/store_testing.h"
#include "text/codec.h"

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "store/journal.h"
#include "tests/crash_tables.h"
#else
#include "store/regfile.h"
#endif

namespace {

using store::RegistryError;
using store::RegistryKey;
using store::detail::RawValue;
using storetest::Bytes;
using storetest::stringData;

// The registry's own numbers for REG_SZ, REG_EXPAND_SZ, REG_BINARY and REG_DWORD.
constexpr std::uint32_t typeString = 1, typeExpandString = 2, typeBinary = 3, typeDword = 4;

// A key of the test's own, and a way to put and see raw values in it
// without going through the code under test.
class StoreKey : public ::testing::Test {
 protected:
#ifdef _WIN32
  // A key of this run under HKEY_CURRENT_USER, deleted with all it holds after each test.
  const std::wstring root = L"SOFTWARE\\kvadron-test-" + std::to_wstring(GetCurrentProcessId());
  // Built from root, so root has to stay declared above it: members are initialised in the order
  // of declaration. The parts are copied unit by unit, which keeps the text whole because wchar_t
  // is 16 bits wide on Windows.
  const std::string keyPath = codec::utf16ToUtf8(std::u16string(root.begin(), root.end())) + "\\Квадрон v3.0";

  // Clears what an earlier process with the same id may have left. The tests that loop over
  // several starting states also call it themselves, to begin each one with an empty key. The
  // result is ignored, as the key is usually not there.
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str()); }
  void TearDown() override {
    // A test that stored nothing may have no key to delete, so "not found" passes too. Any other
    // status would leave test data in the user's registry and fails the test.
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
    EXPECT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
  }

  // As the game opens it, with the values its saves write.
  RegistryKey open() const { return RegistryKey(keyPath, crashtest::gameOptions()); }
  RegistryKey open(std::function<bool()> beforeReplace) const {
    store::RegFileOptions options = crashtest::gameOptions();
    options.beforeReplace = std::move(beforeReplace);
    return RegistryKey(keyPath, options);
  }
  RegistryKey openImpatient(std::chrono::milliseconds patience) const {
    store::RegFileOptions options = crashtest::gameOptions();
    options.lockPatience = patience;
    return RegistryKey(keyPath, options);
  }
  // With every change to a value that `refuses` says yes to failing, as a full registry would.
  RegistryKey openRefusing(std::function<bool(const std::string& name)> refuses) const {
    store::RegFileOptions options = crashtest::gameOptions();
    options.beforeEachWrite = [refuses = std::move(refuses)](const std::string& name) { return !refuses(name); };
    return RegistryKey(keyPath, options);
  }
  // No key name may be longer than 255 characters.
  RegistryKey openUnusable() const { return RegistryKey(keyPath + "\\" + std::string(300, 'x')); }

  // The path is kept as UTF-8 for the code under test, while the raw helpers call the wide
  // registry functions. Both have to name the same key, or the raw checks would look in another
  // place.
  std::wstring wideKeyPath() const {
    const auto text = codec::utf8ToUtf16(keyPath);
    return std::wstring(text.begin(), text.end());
  }

  // Creates the key if it is missing and stores type and bytes as given, with no check that they
  // suit each other. That is how the tests plant a dword of no bytes or of eight.
  void putRaw(const std::u16string& name, std::uint32_t type, const Bytes& data) const {
    HKEY key = nullptr;
    // ASSERT_EQ returns from this helper only, so a key that cannot be created is never used as a
    // handle below, but the calling test runs on after the recorded failure.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, wideKeyPath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const std::wstring wideName(name.begin(), name.end());
    // The size is in bytes, and no terminator is added: a string stored here has one only if the
    // caller's data includes it.
    EXPECT_EQ(RegSetValueExW(key, wideName.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // A missing key and a missing value both give nullopt, so a test can ask whether a value is gone
  // without creating the key first.
  std::optional<RawValue> getRaw(const std::u16string& name) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wideKeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return std::nullopt;
    const std::wstring wideName(name.begin(), name.end());
    DWORD type = 0, size = 0;
    std::optional<RawValue> value;
    // Asks twice: the first call passes no buffer and only learns the type and size, the second
    // fills a buffer of that size. Values of every length are thus read whole.
    if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      value = RawValue{type, Bytes(size)};
      RegQueryValueExW(key, wideName.c_str(), nullptr, &type, value->data.data(), &size);
    }
    RegCloseKey(key);
    return value;
  }

  // A save of table 1 over table 0 cut short after its journal and the first `stored` of its values, as a
  // save stores its journal, then the values in order, then removes the journal.
  void seedCutShort(std::size_t stored) const {
    // The two tables have the same names in the same order, so one index serves both. With stored
    // = 12, indexes 0 to 11 take the values of table 1 and indexes 12 to 22 keep those of table 0.
    const auto oldTable = crashtest::rawTable(0), newTable = crashtest::rawTable(1);
    for (std::size_t i = 0; i < newTable.size(); ++i) {
      const RawValue& value = (i < stored ? newTable : oldTable)[i].second;
      putRaw(newTable[i].first, value.type, value.data);
    }
    // Written last here, though a save stores it first. Only the state left behind matters to the
    // next opening, and that is the same in either order.
    putRaw(std::u16string(store::detail::journalName), typeBinary,
           store::detail::encodeJournal(crashtest::journalOf(0, 1)));
  }

  // The names of the values the key holds, as regedit lists them.
  std::vector<std::u16string> valueNames() const {
    HKEY key = nullptr;
    std::vector<std::u16string> names;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wideKeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    // Index based enumeration has no count to start from: it runs until the call reports an error,
    // which is also how the registry says there are no more values. The list includes the journal
    // while one is stored.
    for (DWORD i = 0;; ++i) {
      wchar_t name[16384];
      // Has to be set again on each turn, because the call replaces it with the length of the name
      // it found, and that would be the room offered to the next one. 16384 is the longest name,
      // 16383 characters, and its terminator.
      DWORD size = 16384;
      if (RegEnumValueW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, name + size);
    }
    RegCloseKey(key);
    return names;
  }
#else
  const std::string keyPath = "SOFTWARE\\Norvane\\Квадрон v3.0";
  // The same key as keyPath, with the root that the code under test adds for itself. The raw
  // helpers look up sections by this full path, so the two have to change together.
  const std::u16string section = u"HKEY_CURRENT_USER\\SOFTWARE\\Norvane\\Квадрон v3.0";
  storetest::TempDir dir;
  // Uses dir, so dir has to stay declared before it.
  const std::filesystem::path file = dir.path() / "Norvane" / "kvadron.reg";

  RegistryKey open() const { return RegistryKey(keyPath, file); }
  // A folder where the file should be can be neither read nor replaced.
  RegistryKey openUnusable() const { return RegistryKey(keyPath, dir.path()); }

  // Reads the whole file, changes one value and writes all of it back, so values put earlier
  // remain. Unlike the registry version it goes through the parser and formatter, which have tests
  // of their own.
  void putRaw(const std::u16string& name, std::uint32_t type, const Bytes& data) const {
    auto document = store::detail::parseRegFile(storetest::readBytes(file)).document;
    store::detail::setValue(document, section, name, RawValue{type, data});
    storetest::writeBytes(file, store::detail::formatRegFile(document));
  }

  // Gives nullopt for a missing key, a missing value and a value the file marks as removed. Each
  // call also checks that the file parses without damage, so every raw look at a value tests the
  // written format too.
  std::optional<RawValue> getRaw(const std::u16string& name) const {
    const auto parsed = store::detail::parseRegFile(storetest::readBytes(file));
    EXPECT_FALSE(parsed.damaged);
    const auto* key = store::detail::findSection(parsed.document, section);
    const auto* value = key != nullptr ? store::detail::findValue(*key, name) : nullptr;
    return value != nullptr ? value->data : std::nullopt;
  }
#endif
};

// The eight bytes of a double as they are stored, lowest byte first.
Bytes doubleData(std::initializer_list<std::uint8_t> bytes) { return Bytes(bytes); }

// The first key goes out of scope before the second is opened, so the reads below come from what
// was stored and not from values held in memory. The raw checks at the end are needed as well: a
// wrong type or byte order used by both writer and reader would still round trip.
TEST_F(StoreKey, TheGameValuesRoundTripWithTheirTypes) {
  {
    RegistryKey key = open();
    for (int n = 1; n <= 10; ++n) {
      // The first name is Cyrillic and the others are Latin, so both kinds of text go through the
      // same save.
      key.writeString("User" + std::to_string(n), n == 1 ? "Пусто" : "Player " + std::to_string(n));
      key.writeString("Num" + std::to_string(n), std::to_string(n * 100));
    }
    key.writeBinaryDouble("TrueColor", 255.0);
    key.writeBinaryDouble("FalseColor", -2147483640.0);
    key.writeDword("LngNum", 2);
    key.commit();
  }
  const RegistryKey key = open();
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(key.readString("User" + std::to_string(n)), n == 1 ? "Пусто" : "Player " + std::to_string(n));
    EXPECT_EQ(key.readString("Num" + std::to_string(n)), std::to_string(n * 100));
  }
  // Exact comparison is right here: both numbers are whole and fit a double without rounding, and
  // their bytes are stored unchanged.
  EXPECT_EQ(key.readBinaryDouble("TrueColor"), 255.0);
  EXPECT_EQ(key.readBinaryDouble("FalseColor"), -2147483640.0);
  EXPECT_EQ(key.readDword("LngNum"), 2u);

  EXPECT_EQ(getRaw(u"User1"), (RawValue{typeString, stringData(u"Пусто")}));
  EXPECT_EQ(getRaw(u"Num10"), (RawValue{typeString, stringData(u"1000")}));
  // 255.0 is 0x406FE00000000000 as a double; with the lowest byte first that gives five zero
  // bytes, then e0, 6f, 40.
  EXPECT_EQ(getRaw(u"TrueColor"), (RawValue{typeBinary, doubleData({0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x6f, 0x40})}));
  EXPECT_EQ(getRaw(u"FalseColor"),
            (RawValue{typeBinary, doubleData({0x00, 0x00, 0x00, 0xfe, 0xff, 0xff, 0xdf, 0xc1})}));
  // A dword also has its lowest byte first, so 2 is stored as 2, 0, 0, 0.
  EXPECT_EQ(getRaw(u"LngNum"), (RawValue{typeDword, {2, 0, 0, 0}}));
}

// Text has a natural default and numbers have not. A caller that reads a number has to be ready
// for the exception on a key that was never saved.
TEST_F(StoreKey, AMissingValueReadsAsEmptyTextAndFailsAsANumber) {
  const RegistryKey key = open();
  EXPECT_EQ(key.readString("User1"), "");
  EXPECT_THROW(key.readBinaryDouble("TrueColor"), RegistryError);
  EXPECT_THROW(key.readDword("LngNum"), RegistryError);
}

TEST_F(StoreKey, AStringReadOfAnotherTypeFailsNamingTheValue) {
  {
    RegistryKey key = open();
    key.writeDword("User3", 7);
    key.commit();
  }
  // The types are checked at the read, not when the key is opened, so one value of a wrong type
  // does not keep the others from being read.
  try {
    (void)open().readString("User3");
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_STREQ(error.what(), "Invalid data type for 'User3'");
  }
  // The byte is the character 1 in ASCII. Binary data is still refused as text, even when it could
  // pass for it.
  putRaw(u"Num1", typeBinary, {0x31});
  EXPECT_THROW((void)open().readString("Num1"), RegistryError);
}

// The size has to be looked at before the type: a dword of four bytes makes readString throw, as
// the test above shows, but one of no bytes reads as empty text.
TEST_F(StoreKey, AValueOfSizeZeroReadsAsEmptyTextWhateverItsType) {
  putRaw(u"User1", typeDword, {});
  putRaw(u"User2", typeBinary, {});
  putRaw(u"User3", typeString, {});
  const RegistryKey key = open();
  EXPECT_EQ(key.readString("User1"), "");
  EXPECT_EQ(key.readString("User2"), "");
  EXPECT_EQ(key.readString("User3"), "");
}

TEST_F(StoreKey, StringsAreCutAtTheirFirstNulAndExpandStringsAreNotExpanded) {
  putRaw(u"User1", typeExpandString, stringData(u"%USERNAME% wins"));
  // Stored without the closing NUL, which the registry allows. The reader has to stop at the end
  // of the data by itself.
  putRaw(u"User2", typeString, codec::utf16LeBytes(u"no terminator"));
  RegistryKey key = open();
  // The length is given because a string made from the bare literal would end at its NUL: five
  // characters, the NUL and four more make 10. The reads that follow come before commit(), so they
  // also show that a key sees its own writes that are not yet saved.
  key.writeString("User3", std::string("front\0back", 10));
  EXPECT_EQ(key.readString("User1"), "%USERNAME% wins");
  EXPECT_EQ(key.readString("User2"), "no terminator");
  EXPECT_EQ(key.readString("User3"), "front");
  key.commit();
  // The value itself keeps all that was written.
  EXPECT_EQ(getRaw(u"User3"), (RawValue{typeString, stringData(std::u16string(u"front\0back", 10))}));
}

// No reader converts. Text "255" and a dword of 255 both fail as a binary double although the
// number is the same, and so does binary data of four bytes where a double takes eight.
TEST_F(StoreKey, ANumberReadOfAnotherTypeOrSizeFails) {
  RegistryKey key = open();
  key.writeString("TrueColor", "255");
  key.writeDword("FalseColor", 255);
  key.writeString("LngNum", "1");
  key.commit();
  putRaw(u"Color4", typeBinary, {0, 0, 0x7f, 0x43});
  putRaw(u"Word8", typeDword, Bytes(8, 1));
  // Opened after the raw writes, so that the values planted behind the first key's back are what
  // it reads.
  const RegistryKey reopened = open();
  EXPECT_THROW(reopened.readBinaryDouble("TrueColor"), RegistryError);
  EXPECT_THROW(reopened.readBinaryDouble("FalseColor"), RegistryError);
  EXPECT_THROW(reopened.readBinaryDouble("Color4"), RegistryError);
  EXPECT_THROW(reopened.readDword("LngNum"), RegistryError);
  EXPECT_THROW(reopened.readDword("Word8"), RegistryError);
}

TEST_F(StoreKey, UnicodeNamesAndValuesRoundTrip) {
  // The emoji take two UTF-16 units each, which shows a conversion that handles single units only.
  // The quote and the backslash are the two characters that have to be escaped in a .reg file.
  const std::string names[] = {"Рекорд", "Ελληνικά", "記録", "emoji 🀄", "quote \" and \\ back"};
  {
    RegistryKey key = open();
    for (const auto& name : names) key.writeString(name, "value of " + name + " ёЁ 🂡");
    key.commit();
  }
  const RegistryKey key = open();
  for (const auto& name : names) EXPECT_EQ(key.readString(name), "value of " + name + " ёЁ 🂡");
}

TEST_F(StoreKey, ValueNamesIgnoreCaseAndAWriteReplacesTheValue) {
  RegistryKey key = open();
  key.writeString("User1", "first");
  key.writeString("USER1", "second");
  key.writeString("Рекорд", "third");
  key.commit();
  EXPECT_EQ(open().readString("user1"), "second");
  EXPECT_EQ(open().readString("РЕКОРД"), "third");
  key.writeDword("user1", 5);
  key.commit();
  EXPECT_EQ(open().readDword("User1"), 5u);

  // Each script's small letters are read by their capitals: ё..џ lie apart from а..я, ÿ from the rest of Latin-1.
  const std::pair<std::string, std::string> letters[] = {
      {"ёжик", "ЁЖИК"}, {"ѐђџ", "ЀЂЏ"}, {"café ÿ", "CAFÉ Ÿ"}, {"ωψ", "ΩΨ"}, {"÷", "÷"}};
  for (const auto& [small, capital] : letters) key.writeString(small, small);
  key.commit();
  for (const auto& [small, capital] : letters) EXPECT_EQ(open().readString(capital), small) << capital;
  EXPECT_EQ(open().readString("×"), "") << "÷ has no capital";
}

TEST_F(StoreKey, StringsWithLineBreaksAndNulsRoundTrip) {
  const std::string texts[] = {"two\r\nlines", "line\nfeed", "carriage\rreturn", std::string("nul\0inside", 10)};
  {
    RegistryKey key = open();
    for (std::size_t i = 0; i < std::size(texts); ++i) key.writeString("Text" + std::to_string(i), texts[i]);
    key.commit();
  }
  const RegistryKey key = open();
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    // Checks the stored bytes as well, since readString stops at a NUL and could not tell whether
    // the part after it was saved.
    EXPECT_EQ(getRaw(u"Text" + codec::utf8ToUtf16(std::to_string(i))),
              (RawValue{typeString, stringData(codec::utf8ToUtf16(texts[i]))}));
    // For the three texts without a NUL, find() gives npos and substr() takes all of the text. The
    // fourth is expected to read as "nul".
    EXPECT_EQ(key.readString("Text" + std::to_string(i)), texts[i].substr(0, texts[i].find('\0')));
  }
}

// The registry's first read of a value takes 256 bytes; a longer value is read again whole.
TEST_F(StoreKey, ValuesLongerThanTheFirstReadAreReadWhole) {
  // A string of n characters takes 2n + 2 bytes with its terminator. 127 characters make 256 bytes
  // and just fit the first read; 128 make 258 and are the shortest that need the second.
  const struct {
    std::size_t characters;
    const char* shows;
  } cases[] = {{127, "256 bytes with the terminator: fits"},
               {128, "258 bytes"},
               {300, "600 bytes of Cyrillic"},
               {5000, "ten thousand bytes"}};
  std::vector<std::string> texts;
  for (const auto& c : cases) {
    std::string text;
    // Each character is one UTF-16 unit, so the count above gives the stored size, whereas in
    // UTF-8 the Cyrillic letter takes two bytes and the digit one. The changing digits make a lost
    // or repeated piece show up.
    for (std::size_t i = 0; i < c.characters; ++i) text += i % 2 == 0 ? "Ж" : std::to_string(i % 10);
    texts.push_back(text);
  }
  {
    RegistryKey key = open();
    for (std::size_t i = 0; i < texts.size(); ++i) key.writeString("Long" + std::to_string(i), texts[i]);
    key.commit();
  }
  const RegistryKey key = open();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string read = key.readString("Long" + std::to_string(i));
    // Compared inside EXPECT_TRUE so that a failure prints the case and the two lengths, not
    // thousands of characters.
    EXPECT_TRUE(read == texts[i]) << cases[i].shows << ": " << read.size() << " of " << texts[i].size()
                                  << " bytes read";
  }
}

TEST_F(StoreKey, AKeyThatCannotBeOpenedReadsAsMissingAndRefusesWrites) {
  // Opening does not throw. Reads then behave as on an empty key, and each write throws at once
  // without waiting for commit(), so the failure is seen where the value is written.
  RegistryKey key = openUnusable();
  EXPECT_EQ(key.readString("User1"), "");
  EXPECT_THROW(key.readDword("LngNum"), RegistryError);
  try {
    key.writeString("User1", "Пусто");
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_STREQ(error.what(), "Failed to set data for 'User1'");
  }
  EXPECT_THROW(key.writeBinaryDouble("TrueColor", 255), RegistryError);
  EXPECT_THROW(key.writeDword("LngNum", 1), RegistryError);
}

#ifdef _WIN32
// --- The save's journal: the registry stores one value per call -------------

using store::detail::journalName;

TEST_F(StoreKey, ASaveCutShortIsCompletedWhenTheKeyIsNextOpened) {
  const auto newTable = crashtest::rawTable(1);
  for (const std::size_t stored : {0u, 1u, 12u, 23u}) {
    SCOPED_TRACE(testing::Message() << stored << " of 23 values stored");
    SetUp();
    seedCutShort(stored);
    int changes = 0;
    EXPECT_EQ(crashtest::tableIn(openRefusing([&](const std::string&) { return ++changes < 0; })), 1);
    EXPECT_EQ(changes, int(23 - stored) + 1) << "the values that hold the old value, and the journal's removal";
    for (const auto& [name, value] : newTable) EXPECT_EQ(getRaw(name), value) << "with its type, for other tools";
    EXPECT_EQ(valueNames().size(), 23u) << "the journal is removed";
  }
  RegistryKey key = open();
  crashtest::writeTable(key, 0);
  key.commit();
  EXPECT_EQ(valueNames().size(), 23u) << "a whole save leaves no journal";
  EXPECT_EQ(crashtest::tableIn(open()), 0);
}

TEST_F(StoreKey, AJournalThisProgramDidNotWriteIsNotFinishedAndTheValuesStayAsTheyAre) {
  const store::detail::Journal save = crashtest::journalOf(0, 1);
  const Bytes whole = store::detail::encodeJournal(save);
  const RawValue evil{typeString, stringData(u"Evil")};
  // Journals with a right checksum that the game would never write, each in the place of a good entry, so that
  // none holds more entries than the game's.
  const auto withFirst = [&](const std::u16string& name) {
    store::detail::Journal journal = save;
    journal.entries[1] = {name, std::nullopt, evil};  // Num1
    return store::detail::encodeJournal(journal);
  };
  store::detail::Journal many;
  for (int i = 0; i < 30'000; ++i)
    many.entries.push_back({u"Value" + codec::utf8ToUtf16(std::to_string(i)), std::nullopt, evil});
  Bytes later = whole;
  later[3] = '2';  // the mark's last letter
  const struct {
    std::uint32_t type;
    Bytes journal;
    bool writtenSince;
    bool leftAlone;
    const char* shows;
  } cases[] = {
      {typeBinary, Bytes(whole.begin(), whole.end() - 1), false, false, "a journal cut short"},
      {typeString, whole, false, false, "a journal of another type"},
      {typeBinary, storetest::bytesOf("not a journal"), false, false, "a value of another program under the name"},
      {typeBinary, Bytes(1 << 20, 0x5A), false, false, "a MiB of junk"},
      {typeBinary, whole, true, false, "a value written by another program since the save was cut short"},
      {typeBinary, withFirst(std::u16string(u"User1\0Evil", 10)), false, false, "a NUL in a name"},
      {typeBinary, withFirst(u"Evil"), false, false, "a value the game does not store"},
      {typeBinary, store::detail::encodeJournal(many), false, false, "30,000 entries"},
      {typeBinary, later, false, true, "the mark of another version, which can still finish it"},
      {typeString, later, false, false, "the mark of another version on a value of another type"},
  };
  const RawValue foreign{typeString, stringData(u"Regedit")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    SetUp();
    auto table = crashtest::rawTable(0);
    table[0].second = crashtest::rawTable(1)[0].second;  // the save had stored its first value
    if (c.writtenSince) table[8].second = foreign;
    for (const auto& [name, value] : table) putRaw(name, value.type, value.data);
    putRaw(std::u16string(journalName), c.type, c.journal);
    EXPECT_EQ(open().readString("User5"), c.writtenSince ? "Regedit" : "Анна 5");
    for (const auto& [name, value] : table) EXPECT_EQ(getRaw(name), value);
    EXPECT_EQ(valueNames().size(), c.leftAlone ? 24u : 23u) << "no value planted; the journal removed unless left";
    if (c.leftAlone) {
      EXPECT_EQ(getRaw(std::u16string(journalName)), (RawValue{c.type, c.journal}));
    }
  }
}

TEST_F(StoreKey, AnotherVersionsJournalStaysUntilASaveOfThisVersionSucceeds) {
  Bytes later = store::detail::encodeJournal(crashtest::journalOf(0, 1));
  later[3] = '2';
  const RawValue leftAlone{typeBinary, later};
  putRaw(std::u16string(journalName), typeBinary, later);
  RegistryKey refused = open([] { return false; });
  crashtest::writeTable(refused, 0);
  EXPECT_THROW(refused.commit(), RegistryError);
  EXPECT_EQ(getRaw(std::u16string(journalName)), leftAlone) << "a failed save puts it back";
  bool refuse = false;
  RegistryKey key = openRefusing([&](const std::string& name) { return refuse && name == "Num2"; });
  crashtest::writeTable(key, 0);
  key.commit();
  EXPECT_EQ(valueNames().size(), 23u) << "a whole save of this version is newer than it";
  EXPECT_EQ(crashtest::tableIn(open()), 0);
  refuse = true;
  crashtest::writeTable(key, 1);
  EXPECT_THROW(key.commit(), RegistryError);
  EXPECT_EQ(valueNames().size(), 23u) << "a later failed save does not bring the older journal back";
  EXPECT_EQ(crashtest::tableIn(open()), 0);
}

TEST_F(StoreKey, AWriteThatFailsWhileASaveCutShortIsFinishedLosesNothing) {
  const RawValue journal{typeBinary, store::detail::encodeJournal(crashtest::journalOf(0, 1))};
  // Of table 1 over table 0, the first 12 values (User1 to Num6) are stored; Num7 is one still to finish.
  seedCutShort(12);
  std::set<std::string> refused = {"Num7", "User9"};  // the first that fails is named
  RegistryKey key = openRefusing([&](const std::string& name) { return refused.count(name) > 0; });
  EXPECT_EQ(crashtest::tableIn(key), 1) << "reads see the save finished";
  EXPECT_EQ(getRaw(std::u16string(journalName)), journal) << "the journal stays, to be finished later";

  // A save while the journal still cannot be finished fails, and the journal stays.
  crashtest::writeTable(key, 2);
  try {
    key.commit();
    ADD_FAILURE() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_STREQ(error.what(), "Failed to set data for 'Num7'");
  }
  EXPECT_EQ(getRaw(std::u16string(journalName)), journal);
  EXPECT_EQ(crashtest::tableIn(open()), 1) << "the next start finishes it";
  EXPECT_EQ(valueNames().size(), 23u);

  // Once it can be finished, the next save finishes it first: its own
  // rollback then puts back table 1 whole, not the half-finished key.
  SetUp();
  seedCutShort(12);
  refused = {"Num7"};
  RegistryKey again = openRefusing([&](const std::string& name) { return refused.count(name) > 0; });
  refused = {"User3"};  // stored before the cut: the finishing leaves it, the save fails on it
  crashtest::writeTable(again, 2);
  EXPECT_THROW(again.commit(), RegistryError);
  EXPECT_EQ(crashtest::tableIn(open()), 1);
  EXPECT_EQ(valueNames().size(), 23u);
  refused.clear();
  crashtest::writeTable(again, 2);
  again.commit();
  EXPECT_EQ(crashtest::tableIn(open()), 2);
  EXPECT_EQ(valueNames().size(), 23u);
}

TEST_F(StoreKey, ARollbackThatFailsLeavesAJournalThatUndoesTheSave) {
  {
    RegistryKey key = open();
    crashtest::writeTable(key, 0);
    key.commit();
  }
  // The save fails on Num2; putting back User1 fails once.
  int user1Writes = 0;
  RegistryKey key =
      openRefusing([&](const std::string& name) { return name == "Num2" || (name == "User1" && ++user1Writes == 2); });
  crashtest::writeTable(key, 1);
  try {
    key.commit();
    ADD_FAILURE() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_STREQ(error.what(), "Failed to set data for 'Num2'");
  }
  const auto left = getRaw(std::u16string(journalName));
  ASSERT_TRUE(left);
  const auto journal = store::detail::decodeJournal(left->data, crashtest::savedValues());
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->kind, store::detail::JournalKind::undo);
  EXPECT_EQ(getRaw(u"User1"), crashtest::rawTable(1)[0].second) << "the rollback did fail";
  EXPECT_EQ(getRaw(u"Num1"), crashtest::rawTable(0)[1].second) << "the rollback goes on past a value it cannot put back";
  EXPECT_EQ(crashtest::tableIn(key), 0) << "reads see the save undone";
  EXPECT_EQ(crashtest::tableIn(open()), 0) << "the next start undoes the failed save, never completes it";
  EXPECT_EQ(valueNames().size(), 23u);

  // Where the registry takes not even the undo, the save's own journal stays, and reads see it completed, as
  // the next start completes it.
  SetUp();
  {
    RegistryKey table0 = open();
    crashtest::writeTable(table0, 0);
    table0.commit();
  }
  int journalWrites = 0;
  user1Writes = 0;
  RegistryKey noUndo = openRefusing([&](const std::string& name) {
    if (name == std::string(codec::utf16ToUtf8(std::u16string(journalName)))) return ++journalWrites == 2;
    return name == "Num2" || (name == "User1" && ++user1Writes == 2);
  });
  crashtest::writeTable(noUndo, 1);
  EXPECT_THROW(noUndo.commit(), RegistryError);
  const auto stayed = getRaw(std::u16string(journalName));
  ASSERT_TRUE(stayed);
  EXPECT_EQ(store::detail::decodeJournal(stayed->data, crashtest::savedValues())->kind,
            store::detail::JournalKind::save);
  EXPECT_EQ(crashtest::tableIn(noUndo), 1) << "reads see what the next start makes of it";
  EXPECT_EQ(crashtest::tableIn(open()), 1);
}

TEST_F(StoreKey, SavesOfTwoRunningCopiesWaitForEachOtherAsLongAsTheirPatience) {
  using namespace std::chrono_literals;
  {
    RegistryKey key = open();
    crashtest::writeTable(key, 0);
    key.commit();
  }
  // The first copy's save stops once its journal is stored, until told to go on.
  std::promise<void> inside, goOn;
  auto goneOn = goOn.get_future().share();
  RegistryKey first = open([&] {
    inside.set_value();
    goneOn.wait();
    return true;
  });
  RegistryKey waiting = open();
  crashtest::writeTable(first, 1);
  crashtest::writeTable(waiting, 2);
  auto firstSave = std::async(std::launch::async, [&] { first.commit(); });
  inside.get_future().wait();

  // A copy started meanwhile reads what the save stores, and writes nothing.
  const RegistryKey started = openImpatient(100ms);
  EXPECT_EQ(crashtest::tableIn(started), 1);
  EXPECT_EQ(getRaw(u"User1"), crashtest::rawTable(0)[0].second);

  // A save that waits longer than its patience fails as a write does.
  RegistryKey impatient = openImpatient(100ms);
  crashtest::writeTable(impatient, 2);
  try {
    impatient.commit();
    ADD_FAILURE() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_STREQ(error.what(), "Failed to set data for 'User1'");
  }
  RegistryKey unchanged = openImpatient(100ms);
  crashtest::writeTable(unchanged, 0);  // what the registry holds while the first save waits
  EXPECT_NO_THROW(unchanged.commit()) << "a save that changes nothing needs no turn";
  // One with the usual patience waits for the first save, then makes its own whole.
  auto secondSave = std::async(std::launch::async, [&] { waiting.commit(); });
  EXPECT_EQ(secondSave.wait_for(300ms), std::future_status::timeout) << "the second save waits";
  goOn.set_value();
  firstSave.get();
  secondSave.get();
  EXPECT_EQ(crashtest::tableIn(open()), 2);
  EXPECT_EQ(valueNames().size(), 23u);
}

// A copy that ends in the middle of a save leaves the saves' mutex abandoned: the next one takes it, finishes
// the save, and lets it go, so that a copy saving after it gets its turn.
TEST_F(StoreKey, AnAbandonedSaveIsFinishedAndItsTurnPassedOn) {
  using namespace std::chrono_literals;
  {
    RegistryKey key = open();
    crashtest::writeTable(key, 0);
    key.commit();
  }
  // The thread ends inside the save, holding the mutex; its key is never destroyed.
  std::function<RegistryKey*()> ending = [this] {
    return new RegistryKey(open([] {
      ExitThread(0);
      return true;
    }));
  };
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* argument) -> DWORD {
        RegistryKey* key = (*static_cast<std::function<RegistryKey*()>*>(argument))();
        crashtest::writeTable(*key, 1);
        key->commit();
        return 1;
      },
      &ending, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 10'000), WAIT_OBJECT_0);
  DWORD code = 2;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  ASSERT_EQ(code, 0u) << "the thread ended inside its save";
  ASSERT_TRUE(getRaw(std::u16string(journalName))) << "its journal is left";

  EXPECT_EQ(crashtest::tableIn(openImpatient(100ms)), 1) << "the next opening takes the mutex and finishes the save";
  auto later = std::async(std::launch::async, [&] {
    RegistryKey key = openImpatient(100ms);
    crashtest::writeTable(key, 2);
    key.commit();
  });
  EXPECT_NO_THROW(later.get()) << "a copy saving after it gets its turn";
  EXPECT_EQ(crashtest::tableIn(open()), 2);
}

TEST_F(StoreKey, AFailedSaveStoresNothingAndNamesTheValue) {
  putRaw(u"User1", typeString, stringData(u"Вася"));
  int journals = 0;
  RegistryKey unchanged = open([&] { return ++journals > 0; });
  unchanged.writeString("User1", "Вася");
  unchanged.commit();
  EXPECT_EQ(journals, 0) << "a save that changes nothing writes nothing, not even its journal";

  std::optional<store::detail::Journal> journalSeen;
  RegistryKey refused = open([&] {
    if (const auto journal = getRaw(std::u16string(journalName)))
      journalSeen = store::detail::decodeJournal(journal->data, crashtest::savedValues());
    return false;  // as a full registry would
  });
  refused.writeString("User1", "Вася");  // unchanged: not what failed
  refused.writeString("Num1", "15");
  refused.writeString("User2", "Петя");
  try {
    refused.commit();
    ADD_FAILURE() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_STREQ(error.what(), "Failed to set data for 'Num1'");
  }
  const store::detail::Journal expected = {store::detail::JournalKind::save,
                                           {{u"Num1", std::nullopt, RawValue{typeString, stringData(u"15")}},
                                            {u"User2", std::nullopt, RawValue{typeString, stringData(u"Петя")}}}};
  EXPECT_EQ(journalSeen, expected) << "the journal holds the whole save before a value is stored";
  EXPECT_EQ(valueNames(), std::vector<std::u16string>{u"User1"});

  // The registry takes no value name longer than 16383 characters: the values before it are put back.
  RegistryKey key = open();
  const std::string tooLong(16384, 'x');
  key.writeString("User1", "Петя");
  key.writeString("Num1", "15");
  key.writeString(tooLong, "x");
  key.writeString("User2", "Коля");
  try {
    key.commit();
    ADD_FAILURE() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_EQ(error.what(), "Failed to set data for '" + tooLong + "'");
  }
  EXPECT_EQ(getRaw(u"User1"), (RawValue{typeString, stringData(u"Вася")}));
  EXPECT_EQ(valueNames(), std::vector<std::u16string>{u"User1"});
}
#endif

}  // namespace

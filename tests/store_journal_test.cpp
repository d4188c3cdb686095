// The save journal of the Windows registry: its bytes, and when a journal found still applies.
#include <gtest/gtest.h>

#include <map>

#include "store/journal.h"
#include "tests/crash_tables.h"
#include "tests/store_testing.h"

namespace {

using store::detail::encodeJournal;
using store::detail::Journal;
using store::detail::JournalEntry;
using store::detail::JournalKind;
using store::detail::RawValue;
using store::detail::typeBinary;
using Bytes = std::vector<std::uint8_t>;

// Stores the number in the registry's own form, lowest byte first: dword(2) holds the bytes 2, 0,
// 0, 0.
RawValue dword(std::uint32_t number) {
  return RawValue{store::detail::typeDword, store::detail::littleEndianBytes(number, 4)};
}
// Eight bytes is the size a saved colour must have, so this passes as the new data of TrueColor;
// the bytes themselves need not form a sensible number.
RawValue binary8() { return RawValue{typeBinary, Bytes(8, 0x40)}; }
RawValue text(const std::string& utf8) {
  return RawValue{store::detail::typeString, storetest::stringData(codec::utf8ToUtf16(utf8))};
}

// A journal as the game's store reads one: with the values the game saves.
std::optional<Journal> decodeJournal(std::span<const std::uint8_t> bytes) {
  // The tests that need another list of values, or none, call store::detail::decodeJournal
  // directly instead.
  return store::detail::decodeJournal(bytes, crashtest::savedValues());
}

// The save of table 1 over table 0, as the game's close makes it.
Journal gameSave() { return crashtest::journalOf(0, 1); }

// CRC-32 (the zip one), which closes every journal; for bytes made by hand.
Bytes sealed(Bytes bytes) {
  // The register starts with every bit set and is inverted at the end; leaving out either step
  // gives another checksum, and every journal made by hand would then be refused for that alone.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    // One byte is worked through lowest bit first: each step shifts right and folds in the
    // reversed polynomial when the bit shifted out was 1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0);
  }
  // The checksum goes last, lowest byte first, and covers everything before it, the mark included.
  const auto tail = store::detail::littleEndianBytes(~crc, 4);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

TEST(StoreJournal, ASaveComesBackAsItWasWritten) {
  Journal undo = gameSave();
  // Only the kind differs from the game's save, so the last check of this test compares two
  // journals with the same entries.
  undo.kind = JournalKind::undo;
  // What a value held before the save may be anything the key held.
  const Journal unusualBefore = {JournalKind::save,
                                 {
                                     {u"LngNum", std::nullopt, dword(2)},  // no such value before
                                     {u"User3", RawValue{typeBinary, Bytes(5000, 0xA5)}, text("記録 🀄")},
                                     {u"TrueColor", RawValue{store::detail::typeNone, {}}, binary8()},
                                 }};
  // The data before a save is free in type and size, even 5000 binary bytes for a name that is
  // saved as text; the data after it must fit the value's type.
  for (const Journal& journal : {gameSave(), undo, unusualBefore, Journal{}})
    EXPECT_EQ(decodeJournal(encodeJournal(journal)), journal);
  EXPECT_NE(encodeJournal(gameSave()), encodeJournal(undo)) << "the bytes say which of the two it is";
}

TEST(StoreJournal, BytesItDidNotWriteAreNoJournal) {
  const Bytes whole = encodeJournal(gameSave());
  // Without this, a decoder that refused everything would pass all the checks below.
  ASSERT_TRUE(decodeJournal(whole));
  // Starts at no bytes at all and stops one byte short of the whole journal.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(decodeJournal(std::span(whole).first(size))) << "cut to " << size << " bytes";
  }
  for (std::size_t i = 0; i < whole.size(); ++i) {
    Bytes changed = whole;
    // Flips a single bit in each byte in turn, those of the mark and of the checksum included.
    changed[i] ^= 0x10;
    EXPECT_FALSE(decodeJournal(changed)) << "byte " << i << " changed";
  }
  Bytes longer = whole;
  // With one byte more, the last four bytes are no longer the checksum that was written.
  longer.push_back(0);
  EXPECT_FALSE(decodeJournal(longer));

  // Made by hand with a right checksum: every length is checked against the bytes there are.
  const Bytes mark = {'K', 'V', 'J', '1'};
  // Puts the mark in front and a right checksum behind, so a refusal can come only from the parts
  // given.
  auto journal = [&](std::initializer_list<Bytes> parts) {
    Bytes bytes = mark;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return sealed(bytes);
  };
  // Counts are four bytes, lowest first. The name's counts UTF-16 units, not bytes: 6 units, then
  // 12 bytes for LngNum.
  const Bytes one = {1, 0, 0, 0}, name = {6, 0, 0, 0, 'L', 0, 'n', 0, 'g', 0, 'N', 0, 'u', 0, 'm', 0};
  // The data of a value is its type, its size in bytes, then the bytes: type 4, size 4, number 2.
  // The single byte put before it in the rows below says whether old data comes first: 0 for none,
  // 1 for some.
  const Bytes language = {4, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0};  // a DWORD of 2
  const struct {
    Bytes bytes;
    const char* shows;
  } made[] = {
      {journal({{0, 0, 0, 0}}), "no entries: a journal"},
      {journal({one, name, {0}, language}), "the language set where there was none: a journal"},
      {journal({one}), "an entry promised, none there"},
      {journal({{0xFF, 0xFF, 0xFF, 0xFF}}), "four thousand million entries promised"},
      {journal({one, {6, 0, 0, 0, 'L', 0}}), "a name cut short"},
      // Read as twelve bytes, the name would be LngNum and a whole entry would follow.
      {journal({one, {12, 0, 0, 0}, Bytes(name.begin() + 4, name.end()), {0}, language}),
       "a name of twelve units with the bytes of six"},
      {journal({one, {0xFF, 0xFF, 0xFF, 0xFF}, name, {0}, language}), "a name longer than everything"},
      {journal({one, name, {2}, language}), "a 'before' mark of 2"},
      {journal({one, name, {0}, {4, 0, 0, 0, 9, 0, 0, 0, 1}}), "after: 9 bytes said, 1 there"},
      {journal({one, name, {1}, language}), "before there, after missing"},
      {journal({one, name, {0}, language, {7}}), "a byte after the last entry"},
      {sealed({'K', 'V', 'J', '2', 0, 0, 0, 0}), "another kind of journal"},
  };
  // The first two rows must decode, which shows that the layout made by hand is the right one; the
  // rows from index 2 on must all be refused.
  EXPECT_EQ(decodeJournal(made[0].bytes), Journal{}) << made[0].shows;
  EXPECT_EQ(decodeJournal(made[1].bytes), (Journal{JournalKind::save, {{u"LngNum", std::nullopt, dword(2)}}}))
      << made[1].shows;
  for (std::size_t i = 2; i < std::size(made); ++i) EXPECT_FALSE(decodeJournal(made[i].bytes)) << made[i].shows;
}

// A journal is trusted only as far as the program writes one: the values it says its saves write, each once, of
// their types. Each hostile entry takes the place of one of the game's, so that no case is refused for its count.
TEST(StoreJournal, AJournalOfAnythingButTheSavedValuesIsNoJournal) {
  const auto withEntry = [](JournalEntry entry) {
    Journal journal = gameSave();
    // Replacing keeps the count at 23. The other entries stay, so a new entry named Num3 clashes
    // with the journal's own Num3 at index 5.
    journal.entries[0] = std::move(entry);  // User1
    return journal;
  };
  Journal many;
  // The names all differ, so no entry is a repeat of another.
  for (int i = 0; i < 30'000; ++i)
    many.entries.push_back({u"Value" + codec::utf8ToUtf16(std::to_string(i)), {}, dword(i)});
  Journal wrongType = gameSave();
  // The name stays a saved one and the data is a well-formed DWORD; only the pairing of the two is
  // wrong.
  wrongType.entries[0].after = dword(7);  // User1
  Journal shortColour = gameSave();
  // Entries run User1, Num1, User2, Num2 and so on up to index 19, then the two colours at 20 and
  // 21 and the language at 22.
  shortColour.entries[20].after.data.resize(4);  // TrueColor
  Journal longLanguage = gameSave();
  longLanguage.entries[22].after.data.resize(8);  // LngNum
  const struct {
    Journal journal;
    const char* shows;
  } cases[] = {
      {withEntry({std::u16string(u"User1\0Evil", 10), std::nullopt, text("Evil")}), "a NUL in a name"},
      {withEntry({u"Evil", std::nullopt, text("Evil")}), "a value the game does not store"},
      {withEntry({std::u16string(store::detail::journalName), std::nullopt, binary8()}), "the journal's own name"},
      {withEntry({u"User11", std::nullopt, text("Evil")}), "an eleventh record"},
      {withEntry({u"User0", std::nullopt, text("Evil")}), "a record 0"},
      {withEntry({u"Num42", std::nullopt, text("Evil")}), "a count of record 42"},
      {withEntry({u"Num01", std::nullopt, text("Evil")}), "a number written with a leading zero"},
      {withEntry({u"Num3", std::nullopt, text("9")}), "a name twice"},
      {wrongType, "a record holder stored as a DWORD"},
      {shortColour, "a colour of 4 bytes"},
      {longLanguage, "a language of 8 bytes"},
  };
  for (const auto& c : cases) {
    // Keeps the cases honest: a journal with more entries than the game's could be refused for its
    // count and hide what the case is meant to show.
    ASSERT_LE(c.journal.entries.size(), 23u);
    EXPECT_FALSE(decodeJournal(encodeJournal(c.journal))) << c.shows;
  }
  EXPECT_FALSE(decodeJournal(encodeJournal(many))) << "30,000 entries";

  // The values are the program's to say: another program's journal, and a key told of none.
  const Journal other = {JournalKind::save, {{u"Text", std::nullopt, text("x")}, {u"Long", std::nullopt, dword(1)}}};
  // Listed in another order than the journal's entries, which must make no difference to decoding.
  const std::vector<store::SavedValue> otherValues = {{"Long", store::SavedValue::Type::dword},
                                                      {"Text", store::SavedValue::Type::string}};
  EXPECT_EQ(store::detail::decodeJournal(encodeJournal(other), otherValues), other);
  EXPECT_FALSE(decodeJournal(encodeJournal(other))) << "not the game's values";
  EXPECT_FALSE(store::detail::decodeJournal(encodeJournal(gameSave()), otherValues)) << "not the other program's";
  EXPECT_FALSE(store::detail::decodeJournal(encodeJournal(gameSave()), {})) << "a key told of no values";
  // A journal with no entries names no value outside the list, so it decodes even when the list is
  // empty.
  EXPECT_EQ(store::detail::decodeJournal(encodeJournal(Journal{}), {}), Journal{});
}

TEST(StoreJournal, OnlyBytesMarkedAsAnotherVersionsJournalAreLeftForIt) {
  const Bytes ours = encodeJournal(gameSave());
  Bytes later = ours;
  // The checksum is not made anew, so it no longer fits; the mark alone must be enough to tell a
  // later version's journal.
  later[3] = '2';
  Bytes damaged = ours;
  // Changes only the checksum. The mark is still this version's, so the damage must not pass for
  // another version's journal.
  damaged.back() ^= 1;
  const struct {
    Bytes bytes;
    bool anotherVersion;
    const char* shows;
  } cases[] = {
      {later, true, "the mark of a later version"},
      {sealed({'K', 'V', 'X', '1', 0, 0, 0, 0}), true, "a kind of journal this version does not know"},
      {damaged, false, "ours, damaged"},
      {storetest::bytesOf("not a journal"), false, "another program's value"},
      {Bytes(1 << 20, 0x4B), false, "a MiB of junk"},
      {{'K', 'V'}, false, "too short for a mark"},
  };
  for (const auto& c : cases) EXPECT_EQ(store::detail::journalOfAnotherVersion(c.bytes), c.anotherVersion) << c.shows;
}

TEST(StoreJournal, AJournalAppliesWhileEachValueHoldsItsOldOrItsNewData) {
  const RawValue oldName{store::detail::typeString, {'A', 0, 0, 0}}, newName{store::detail::typeString, {'B', 0, 0, 0}};
  const RawValue language{store::detail::typeDword, {2, 0, 0, 0}};
  // LngNum had no value before the save, so for it a missing value counts as the old data. User1
  // had one, so a missing User1 fits neither side.
  const Journal journal = {JournalKind::save, {{u"User1", oldName, newName}, {u"LngNum", std::nullopt, language}}};
  using Key = std::map<std::u16string, RawValue>;
  const struct {
    Key key;
    bool applies;
    const char* shows;
  } cases[] = {
      {{{u"User1", oldName}}, true, "cut right after the journal"},
      {{{u"User1", newName}}, true, "cut after the first value"},
      {{{u"User1", newName}, {u"LngNum", language}}, true, "cut before the journal was removed"},
      {{{u"User1", oldName}, {u"LngNum", language}}, true, "any value may be new: the order is not trusted"},
      {{{u"User1", RawValue{store::detail::typeString, {'C', 0, 0, 0}}}}, false, "another program wrote a name since"},
      {{{u"User1", RawValue{store::detail::typeBinary, {'B', 0, 0, 0}}}}, false, "the same bytes of another type"},
      {{}, false, "the name was removed since"},
      {{{u"User1", newName}, {u"LngNum", RawValue{store::detail::typeDword, {1, 0, 0, 0}}}},
       false,
       "a language set where there was none"},
  };
  for (const auto& c : cases) {
    // Stands in for reading the key: a name the case does not list comes back as no value.
    const auto current = [&](std::u16string_view name) -> std::optional<RawValue> {
      const auto found = c.key.find(std::u16string(name));
      if (found == c.key.end()) return std::nullopt;
      return found->second;
    };
    // One value that matches neither its old nor its new data, in type as well as bytes, is enough
    // to make the whole journal not apply.
    EXPECT_EQ(store::detail::journalStillApplies(journal, current), c.applies) << c.shows;
  }
}

}  // namespace

// The save journal of the Windows registry: its bytes, and when a journal found still applies.
#include <gtest/gtest.h>

#include <map>

#include "store/journal.h"
#include "tests/crash_tables.h"

namespace {

using store::detail::decodeJournal;
using store::detail::encodeJournal;
using store::detail::Journal;
using store::detail::JournalEntry;
using store::detail::RawValue;
using Bytes = std::vector<std::uint8_t>;

// The save of table 1 over table 0, as the game's close makes it.
Journal gameSave() { return crashtest::journalOf(0, 1); }

// CRC-32 (the zip one), which closes every journal; for bytes made by hand.
Bytes sealed(Bytes bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0);
  }
  const auto tail = store::detail::littleEndianBytes(~crc, 4);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

TEST(StoreJournal, ASaveComesBackAsItWasWritten) {
  Journal unusual = {
      {u"LngNum", std::nullopt, RawValue{store::detail::typeDword, {2, 0, 0, 0}}},  // no such value before
      {u"記録 🀄", RawValue{store::detail::typeString, {}}, RawValue{store::detail::typeBinary, Bytes(5000, 0xA5)}},
      {u"", RawValue{store::detail::typeQword, Bytes(8, 0)}, RawValue{store::detail::typeNone, {}}},
  };
  for (const Journal& journal : {gameSave(), unusual, Journal{}})
    EXPECT_EQ(decodeJournal(encodeJournal(journal)), journal);
}

TEST(StoreJournal, BytesItDidNotWriteAreNoJournal) {
  const Bytes whole = encodeJournal(gameSave());
  ASSERT_TRUE(decodeJournal(whole));
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(decodeJournal(std::span(whole).first(size))) << "cut to " << size << " bytes";
  }
  for (std::size_t i = 0; i < whole.size(); ++i) {
    Bytes changed = whole;
    changed[i] ^= 0x10;
    EXPECT_FALSE(decodeJournal(changed)) << "byte " << i << " changed";
  }
  Bytes longer = whole;
  longer.push_back(0);
  EXPECT_FALSE(decodeJournal(longer));

  // Made by hand with a right checksum: every length is checked against the bytes there are.
  const Bytes mark = {'K', 'V', 'J', '1'};
  auto journal = [&](std::initializer_list<std::uint8_t> body) {
    Bytes bytes = mark;
    bytes.insert(bytes.end(), body);
    return sealed(bytes);
  };
  const struct {
    Bytes bytes;
    const char* shows;
  } made[] = {
      {journal({0, 0, 0, 0}), "no entries: a journal"},
      {journal({1, 0, 0, 0}), "an entry promised, none there"},
      {journal({0xFF, 0xFF, 0xFF, 0xFF}), "four thousand million entries promised"},
      {journal({1, 0, 0, 0, 1, 0, 0, 0}), "a name cut short"},
      {journal({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "a name longer than everything"},
      {journal({1, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0}), "a 'before' mark of 2"},
      {journal({1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 1}), "after: 9 bytes said, 1 there"},
      {journal({1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}), "before there, after missing"},
      {journal({1, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 7}), "a byte after the last entry"},
      {sealed({'K', 'V', 'J', '2', 0, 0, 0, 0}), "another kind of journal"},
  };
  EXPECT_EQ(decodeJournal(made[0].bytes), Journal{}) << made[0].shows;
  for (std::size_t i = 1; i < std::size(made); ++i) EXPECT_FALSE(decodeJournal(made[i].bytes)) << made[i].shows;
}

TEST(StoreJournal, AJournalAppliesWhileEachValueHoldsItsOldOrItsNewData) {
  const RawValue oldName{store::detail::typeString, {'A', 0, 0, 0}}, newName{store::detail::typeString, {'B', 0, 0, 0}};
  const RawValue language{store::detail::typeDword, {2, 0, 0, 0}};
  const Journal journal = {{u"User1", oldName, newName}, {u"LngNum", std::nullopt, language}};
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
    const auto current = [&](std::u16string_view name) -> std::optional<RawValue> {
      const auto found = c.key.find(std::u16string(name));
      if (found == c.key.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(store::detail::journalStillApplies(journal, current), c.applies) << c.shows;
  }
}

}  // namespace

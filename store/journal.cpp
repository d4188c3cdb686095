// The save journal's bytes, what this program would write in one, and the
// test whether a journal found still applies.
#include "store/journal.h"

#include <algorithm>
#include <iterator>

#include "text/codec.h"

namespace store::detail {

namespace {

// The journal's bytes, little-endian:
//   the mark, the number of entries, then for each entry: the name's length
//   in UTF-16 units and its units, 1 and the value before (or 0 for none),
//   the value after; a value is its type, its size and its bytes. Last comes
//   the CRC-32 of everything before it.
// The mark says what finishing the journal does, and in which version of
// the game it was written: "KV", a letter, a digit.
constexpr std::uint8_t saveMark[] = {'K', 'V', 'J', '1'};
constexpr std::uint8_t undoMark[] = {'K', 'V', 'U', '1'};
constexpr std::size_t markSize = std::size(saveMark);

// Whether a save that writes `saved` stores `value` under `name`: a string
// as REG_SZ, a double as an 8-byte binary, a DWORD as 4 bytes. A name that
// holds a NUL, or is the journal's own, the store never writes.
bool savedValue(std::u16string_view name, const RawValue& value, std::span<const SavedValue> saved) {
  if (name.find(u'\0') != std::u16string_view::npos || name == journalName) return false;
  const auto found = std::ranges::find_if(saved, [&](const SavedValue& s) { return codec::utf8ToUtf16(s.name) == name; });
  if (found == saved.end()) return false;
  switch (found->type) {
    case SavedValue::Type::string: return value.type == typeString;
    case SavedValue::Type::binaryDouble: return value.type == typeBinary && value.data.size() == 8;
    case SavedValue::Type::dword: return value.type == typeDword && value.data.size() == 4;
  }
  return false;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint64_t number) {
  const auto bytes = littleEndianBytes(number, 4);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void putValue(std::vector<std::uint8_t>& out, const RawValue& value) {
  put32(out, value.type);
  put32(out, value.data.size());
  out.insert(out.end(), value.data.begin(), value.data.end());
}

// Reads from the front of the bytes; every read fails once one has failed.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}

  std::span<const std::uint8_t> take(std::size_t size) {
    if (!good_ || size > rest_.size()) {
      good_ = false;
      return {};
    }
    const auto taken = rest_.first(size);
    rest_ = rest_.subspan(size);
    return taken;
  }
  std::uint32_t get32() {
    const auto bytes = take(4);
    return good_ ? static_cast<std::uint32_t>(fromLittleEndian(bytes)) : 0;
  }
  std::optional<RawValue> getValue() {
    RawValue value;
    value.type = get32();
    const auto data = take(get32());
    if (!good_) return std::nullopt;
    value.data.assign(data.begin(), data.end());
    return value;
  }
  bool good() const { return good_; }
  std::size_t left() const { return rest_.size(); }

 private:
  std::span<const std::uint8_t> rest_;
  bool good_ = true;
};

}  // namespace

std::vector<std::uint8_t> encodeJournal(const Journal& journal) {
  const auto& mark = journal.kind == JournalKind::save ? saveMark : undoMark;
  std::vector<std::uint8_t> out(std::begin(mark), std::end(mark));
  put32(out, journal.entries.size());
  for (const auto& entry : journal.entries) {
    put32(out, entry.name.size());
    for (const char16_t unit : entry.name) {
      out.push_back(static_cast<std::uint8_t>(unit));
      out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    out.push_back(entry.before ? 1 : 0);
    if (entry.before) putValue(out, *entry.before);
    putValue(out, entry.after);
  }
  put32(out, crc32(out));
  return out;
}

std::optional<Journal> decodeJournal(std::span<const std::uint8_t> bytes, std::span<const SavedValue> saved) {
  if (bytes.size() < markSize + 8) return std::nullopt;
  Journal journal;
  if (std::ranges::equal(bytes.first(markSize), saveMark)) {
    journal.kind = JournalKind::save;
  } else if (std::ranges::equal(bytes.first(markSize), undoMark)) {
    journal.kind = JournalKind::undo;
  } else {
    return std::nullopt;
  }
  const auto body = bytes.first(bytes.size() - 4);
  if (crc32(body) != fromLittleEndian(bytes.last(4))) return std::nullopt;

  Reader reader(body.subspan(markSize));
  const std::uint32_t count = reader.get32();
  if (count > saved.size()) return std::nullopt;  // each saved value at most once
  for (std::uint32_t i = 0; i < count && reader.good(); ++i) {
    JournalEntry entry;
    const std::uint32_t units = reader.get32();
    const auto name = reader.take(2 * std::size_t(units));
    for (std::size_t unit = 0; unit + 1 < name.size(); unit += 2) {
      entry.name.push_back(static_cast<char16_t>(name[unit] | name[unit + 1] << 8));
    }
    const auto hasBefore = reader.take(1);
    if (!reader.good() || hasBefore[0] > 1) return std::nullopt;
    if (hasBefore[0] == 1) entry.before = reader.getValue();
    auto after = reader.getValue();
    if (!after || (hasBefore[0] == 1 && !entry.before)) return std::nullopt;
    entry.after = std::move(*after);
    // What a save stores, each name once; the value before may be anything the key held.
    if (!savedValue(entry.name, entry.after, saved)) return std::nullopt;
    if (std::ranges::any_of(journal.entries, [&](const JournalEntry& seen) { return seen.name == entry.name; }))
      return std::nullopt;
    journal.entries.push_back(std::move(entry));
  }
  if (!reader.good() || reader.left() != 0) return std::nullopt;
  return journal;
}

bool journalOfAnotherVersion(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < markSize || bytes[0] != 'K' || bytes[1] != 'V') return false;
  const auto mark = bytes.first(markSize);
  return !std::ranges::equal(mark, saveMark) && !std::ranges::equal(mark, undoMark);
}

std::optional<RawValue> finishedValue(const Journal& journal, const JournalEntry& entry) {
  if (journal.kind == JournalKind::undo) return entry.before;
  return entry.after;
}

bool journalStillApplies(const Journal& journal,
                         const std::function<std::optional<RawValue>(std::u16string_view name)>& current) {
  return std::ranges::all_of(journal.entries, [&](const JournalEntry& entry) {
    const std::optional<RawValue> now = current(entry.name);
    return now == entry.before || now == entry.after;
  });
}

}  // namespace store::detail

// The journal of a save in the Windows registry: the whole save in one value,
// written before the values themselves, so that a save cut short is completed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/key_options.h"
#include "store/raw_value.h"

namespace store::detail {

// The registry stores one value in one call, whole or not at all, but a save
// stores many: the journal holds a whole save in one value beside them while
// it runs. Other tools and older versions read the values and ignore it.
inline constexpr std::u16string_view journalName = u"Kvadron save journal";

// One value that a save changes: what the key held before it (none: no such
// value) and what the save stores.
struct JournalEntry {
  std::u16string name;
  std::optional<RawValue> before;
  RawValue after;
  bool operator==(const JournalEntry&) const = default;
};

// What finishing a journal does: a save cut short is completed (every value
// gets its "after"); a failed save whose values could not all be put back is
// undone (every value gets its "before" again).
enum class JournalKind { save, undo };

struct Journal {
  JournalKind kind = JournalKind::save;
  std::vector<JournalEntry> entries;
  bool operator==(const Journal&) const = default;
};

std::vector<std::uint8_t> encodeJournal(const Journal& journal);
// None for anything this program does not write: bytes cut short, changed or
// added to, a value of some other kind, or a journal of anything but the
// values its saves write (`saved`, each name at most once, its "after" of
// the type the save stores).
std::optional<Journal> decodeJournal(std::span<const std::uint8_t> bytes, std::span<const SavedValue> saved);
// Whether bytes that are no journal of this version carry the mark of one
// from another version of the game: that version can still finish it.
bool journalOfAnotherVersion(std::span<const std::uint8_t> bytes);

// What a value holds once the journal is finished; none: no such value.
std::optional<RawValue> finishedValue(const Journal& journal, const JournalEntry& entry);

// Whether finishing the journal finishes what it was written for: every
// value holds its "before" or its "after", as a save or a rollback cut short
// leaves them. A value that holds neither was written by someone else since
// (an older version of the game, regedit), and that write is newer than the
// journal.
bool journalStillApplies(const Journal& journal,
                         const std::function<std::optional<RawValue>(std::u16string_view name)>& current);

}  // namespace store::detail

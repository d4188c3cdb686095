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
using Journal = std::vector<JournalEntry>;

std::vector<std::uint8_t> encodeJournal(const Journal& journal);
// None for anything encodeJournal did not make: bytes cut short, changed or
// added to, or a value of some other kind.
std::optional<Journal> decodeJournal(std::span<const std::uint8_t> bytes);

// Whether completing the journal finishes the save it was written for: every
// value holds what it held before the save or what the save stores, as a save
// cut short leaves them. A value that holds neither was written by someone
// else since (an older version of the game, regedit), and that write is newer
// than the journal.
bool journalStillApplies(const Journal& journal,
                         const std::function<std::optional<RawValue>(std::u16string_view name)>& current);

}  // namespace store::detail

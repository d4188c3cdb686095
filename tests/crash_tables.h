// Three records tables that differ from each other in every one of the 23 values, for the tests that end a save
// hard or make two saves at once.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "store/journal.h"
#include "store/raw_value.h"
#include "store/registry.h"
#include "text/codec.h"

namespace crashtest {

inline const std::string keyPath = "SOFTWARE\\Norvane\\Квадрон v3.0";

inline std::string userOf(int table, int n) {
  return (table == 0 ? "Анна " : table == 1 ? "Борис " : "Вера ") + std::to_string(n);
}
inline std::string countOf(int table, int n) { return std::to_string(100 * n + table); }
inline double trueColorOf(int table) { return 255 + table; }
inline double falseColorOf(int table) { return -2147483640.0 + table; }
inline std::uint32_t lngNumOf(int table) { return 1u + table; }

// The values the game's saves write, as it hands them to the store.
inline std::vector<store::SavedValue> savedValues() {
  using Type = store::SavedValue::Type;
  std::vector<store::SavedValue> values;
  for (int n = 1; n <= 10; ++n) {
    values.push_back({"User" + std::to_string(n), Type::string});
    values.push_back({"Num" + std::to_string(n), Type::string});
  }
  values.push_back({"TrueColor", Type::binaryDouble});
  values.push_back({"FalseColor", Type::binaryDouble});
  values.push_back({"LngNum", Type::dword});
  return values;
}

// The key opened as the game opens it: its values handed in.
inline store::RegFileOptions gameOptions() {
  store::RegFileOptions options{{}, {}};
  options.savedValues = savedValues();
  return options;
}

// What the game's close writes, in its order.
inline void writeTable(store::RegistryKey& key, int table) {
  for (int n = 1; n <= 10; ++n) {
    key.writeString("User" + std::to_string(n), userOf(table, n));
    key.writeString("Num" + std::to_string(n), countOf(table, n));
  }
  key.writeBinaryDouble("TrueColor", trueColorOf(table));
  key.writeBinaryDouble("FalseColor", falseColorOf(table));
  key.writeDword("LngNum", lngNumOf(table));
}

// Which table the key holds whole, read as the game's start reads it: 0, 1 or 2; -1 for anything else.
inline int tableIn(const store::RegistryKey& key) {
  try {
    for (int table : {0, 1, 2}) {
      bool whole = key.readBinaryDouble("TrueColor") == trueColorOf(table) &&
                   key.readBinaryDouble("FalseColor") == falseColorOf(table) &&
                   key.readDword("LngNum") == lngNumOf(table);
      for (int n = 1; n <= 10 && whole; ++n) {
        whole = key.readString("User" + std::to_string(n)) == userOf(table, n) &&
                key.readString("Num" + std::to_string(n)) == countOf(table, n);
      }
      if (whole) return table;
    }
  } catch (const store::RegistryError&) {  // a value missing or of another type
  }
  return -1;
}

// The 23 values of a table as the registry keeps them, in the order the game writes them.
inline std::vector<std::pair<std::u16string, store::detail::RawValue>> rawTable(int table) {
  using store::detail::RawValue;
  const auto text = [](const std::string& utf8) {
    std::u16string terminated = codec::utf8ToUtf16(utf8);
    terminated.push_back(u'\0');
    return RawValue{store::detail::typeString, codec::utf16LeBytes(terminated)};
  };
  const auto number = [](double value) {
    return RawValue{store::detail::typeBinary,
                    store::detail::littleEndianBytes(std::bit_cast<std::uint64_t>(value), 8)};
  };
  std::vector<std::pair<std::u16string, RawValue>> values;
  for (int n = 1; n <= 10; ++n) {
    values.emplace_back(u"User" + codec::utf8ToUtf16(std::to_string(n)), text(userOf(table, n)));
    values.emplace_back(u"Num" + codec::utf8ToUtf16(std::to_string(n)), text(countOf(table, n)));
  }
  values.emplace_back(u"TrueColor", number(trueColorOf(table)));
  values.emplace_back(u"FalseColor", number(falseColorOf(table)));
  values.emplace_back(u"LngNum",
                      RawValue{store::detail::typeDword, store::detail::littleEndianBytes(lngNumOf(table), 4)});
  return values;
}

// The journal of the game's save of table `to` over table `from`.
inline store::detail::Journal journalOf(int from, int to) {
  const auto before = rawTable(from), after = rawTable(to);
  store::detail::Journal journal;
  for (std::size_t i = 0; i < after.size(); ++i)
    journal.entries.push_back({after[i].first, before[i].second, after[i].second});
  return journal;
}

}  // namespace crashtest

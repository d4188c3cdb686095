// The Windows .reg text format: a document model, its parser and its writer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/raw_value.h"

namespace store::detail {

// Names and paths are kept as UTF-16 code units, as the registry keeps them,
// so that anything a regedit export holds survives a round trip unchanged.
struct RegValue {
  std::u16string name;           // "" is the key's default value, written "@"
  std::optional<RawValue> data;  // none: a `"name"=-` line, which removes the value on import
  bool operator==(const RegValue&) const = default;
};

struct RegComment {
  std::u16string text;  // the whole line from its ';'
  bool operator==(const RegComment&) const = default;
};

using RegEntry = std::variant<RegValue, RegComment>;

struct RegSection {
  std::u16string path;      // e.g. HKEY_CURRENT_USER\SOFTWARE\Norvane
  bool removesKey = false;  // a [-path] section
  std::vector<RegEntry> entries;
  bool operator==(const RegSection&) const = default;
};

struct RegDocument {
  std::vector<std::u16string> leadingComments;  // before the first section
  std::vector<RegSection> sections;
  bool operator==(const RegDocument&) const = default;
};

struct ParsedRegFile {
  RegDocument document;  // everything that could be read
  bool damaged = false;  // something could not be read and is not in `document`
};

// Reads UTF-16LE with a byte-order mark (what regedit writes) and UTF-8 with
// or without one; "Windows Registry Editor Version 5.00" or "REGEDIT4". A
// REGEDIT4 file without a mark that is not valid UTF-8 is Windows-1251, the
// ANSI code page regedit writes it in for this key. Quoted strings take
// regedit's escapes (\\, \", \r, \n, \0); any other backslash keeps the
// character after it.
ParsedRegFile parseRegFile(std::span<const std::uint8_t> bytes);

// Writes exactly as regedit exports: UTF-16LE with a byte-order mark, CRLF,
// the version 5.00 header and regedit's hex line wrapping.
std::vector<std::uint8_t> formatRegFile(const RegDocument& document);

// Registry names compare without regard to case.
bool sameRegistryName(std::u16string_view a, std::u16string_view b);

const RegSection* findSection(const RegDocument& document, std::u16string_view path);
const RegValue* findValue(const RegSection& section, std::u16string_view name);
// Adds or replaces a value; a replaced value keeps its place and the
// spelling of its name.
void setValue(RegSection& section, std::u16string_view name, std::optional<RawValue> data);
// The same in the section `path`, which is added when missing.
void setValue(RegDocument& document, std::u16string_view path, std::u16string_view name, std::optional<RawValue> data);

}  // namespace store::detail

// The profile (INI) reader: the language file's sections, keys and values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lang {

// A value is read as through a 2048-byte buffer of the 8-bit code page: at
// most 2047 characters of it are used. The limit counts characters after
// decoding, so a UTF-8 or UTF-16 file gets as many characters as a
// Windows-1251 one, never a character cut in half.
inline constexpr std::size_t MaxValueCharacters = 2047;

// A file larger than this is treated as one that cannot be read; a language
// file is a few dozen kilobytes, and nothing else should be loaded whole.
inline constexpr std::uintmax_t MaxProfileBytes = 16 * 1024 * 1024;

// The contents of a profile file, read the way the Windows profile-string
// functions read it. Texts go in and out as UTF-8.
//
// Lines end at CR, LF or CRLF. On each line:
// - everything from a NUL character on is ignored;
// - blanks (spaces and tabs) at both ends are ignored, and an empty line is
//   skipped;
// - a line starting with ';' is a comment; a ';' anywhere else is text;
// - a line starting with '[' and holding a ']' starts a section named by the
//   text between the '[' and the last ']', trimmed of blanks; text after
//   that ']' is ignored. A '[' line without ']' is read like any other line;
// - any other line with an '=' is a key: the name is the text before the
//   first '=', the value the text after it, both trimmed of blanks. A value
//   that then starts and ends with the same quote (" or ') loses that one
//   pair; a quote at one end only stays. A ^Z (0x1A) at the end of a value,
//   the end-of-file mark of old editors, is dropped before that. Then it is cut to
//   MaxValueCharacters;
// - a line without '=' is ignored, and so is a key with an empty name.
//
// Section and key names are compared without regard to case (ASCII and
// Cyrillic letters, see foldCase). Keys before the first section header, or
// under a header with an empty name, belong to no section and are never
// found; a section of empty name never exists. A section exists only when it
// holds at least one key ("key=" with an empty value counts).
//
// When a section header appears again, its keys join the earlier ones: a key
// is looked up in the first occurrence first, then in the later ones, and
// among repeated keys the first one wins. (The Windows functions look in the
// first occurrence only; joining keeps every value they find and adds the
// ones a translator appended further down.)
class Profile {
 public:
  // An empty profile: no section exists, every read yields its default.
  Profile() = default;

  static Profile parse(std::string_view fileBytes);

  // Reads the file. One that is missing, is no regular file (a directory, a
  // device), cannot be opened or read, or is larger than MaxProfileBytes
  // gives the empty profile. The file is closed before this returns.
  static Profile load(const std::filesystem::path& file);

  bool hasSection(std::string_view section) const;

  // The value of the key, or `fallback` when the section or the key is missing.
  std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;

  // The section's key names as first written, in file order; empty when the
  // section does not exist.
  std::vector<std::string> keyNames(std::string_view section) const;

 private:
  struct Section {
    std::vector<std::string> names;                       // as written, in file order
    std::unordered_map<std::string, std::string> values;  // folded key name -> value
  };
  std::unordered_map<std::string, Section> sections_;  // folded section name -> its keys
};

// The integer rule of the profile's counts: after optional leading blanks,
// either decimal digits with an optional sign, or 1 to 8 hexadecimal digits
// after one of the prefixes 0x, 0X, $, x or X (eight-digit values from
// 0x80000000 up are negative, as a 32-bit pattern). The digits must run to
// the end of the text. Anything else, a decimal value outside the 32-bit
// range included, gives 0.
std::int32_t profileInt(std::string_view value);

}  // namespace lang

// Tests of the profile reader: reading rules, files, decodings, the integer rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lang/decode.h"
#include "lang/profile.h"
#include "tests/temp_folder.h"

namespace fs = std::filesystem;
using lang::Profile;

namespace {

// Checks how the bytes of a profile become text, how that text is split into sections and keys,
// and how a value becomes a 32-bit integer. Many tests write a small file and read it through
// Profile::load, so decoding, line splitting and lookup run together; others pass literals
// straight to Profile::parse, decodeProfileText or profileInt. Tables pair an input with its
// result, and SCOPED_TRACE names the row that failed. Byte escapes stand where the encoding of the
// input matters, and results are compared as UTF-8.
constexpr std::string_view Default = "(default)";

// One file, one question and its answer. sectionExists is kept apart from expected because the two
// can differ: a key may be missing from a section that is there.
struct ReaderCase {
  const char* what;
  // Rows with a NUL give their length, such as 17, because a string built from a plain literal
  // would stop at the NUL and lose the part under test.
  std::string bytes;
  std::string section;
  std::string key;
  std::string expected;  // Default when the read must fall back
  bool sectionExists;
};

// Each row is a whole file; the reader sees it through Profile::load.
const std::vector<ReaderCase> ReaderCases = {
    {"section and key names ignore ASCII case", "[LanGuaGes]\nNuM=3\n", "LANGUAGES", "num", "3", true},
    {"Cyrillic names in another case (1251)", "[\xD0\xF3\xF1\xF1\xEA\xE8\xE9]\n\xC8\xEC\xFF=x\n", "рУССКИЙ", "иМЯ", "x",
     true},
    {"Ё and ё are one letter (1251)", "[\xA8\xEB\xEA\xE0]\nk=1\n", "ёЛКА", "K", "1", true},
    {"Ґ Ї Є І Ў fold too (1251)", "[\xA5\xAF\xAA\xB2\xA1]\nk=1\n", "ґїєіў", "k", "1", true},
    {"Е and Ё stay two letters (1251)", "[\xC5\xEB\xFC]\nk=1\n", "Ёль", "k", std::string(Default), false},
    {"blanks around names, '=' and value go", "[ \t sec \t]\n \t key \t = \t v a l \t \n", "sec", "key", "v a l", true},
    {"one pair of double quotes goes", "[s]\nk=\"  quoted  \"\n", "s", "k", "  quoted  ", true},
    {"one pair of single quotes goes", "[s]\nk='single'\n", "s", "k", "single", true},
    {"only one pair goes", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\"", true},
    {"a quote at the start only stays", "[s]\nk=\"open\n", "s", "k", "\"open", true},
    {"a quote at the end only stays", "[s]\nk=close'\n", "s", "k", "close'", true},
    {"different quotes at the ends stay", "[s]\nk=\"mixed'\n", "s", "k", "\"mixed'", true},
    {"a lone quote stays", "[s]\nk=\"\n", "s", "k", "\"", true},
    {"quotes inside blanks go after trimming", "[s]\nk=  \"x\"  \n", "s", "k", "x", true},
    {"missing key gives the default", "[s]\nk=1\n", "s", "other", std::string(Default), true},
    {"missing section gives the default", "[s]\nk=1\n", "t", "k", std::string(Default), false},
    {"a header without keys makes no section", "[empty]\n[full]\nk=1\n", "empty", "k", std::string(Default), false},
    {"\"key=\" counts as a key", "[s]\nkey=\n", "s", "key", "", true},
    {"an empty key name is no key", "[s]\n = v\n", "s", "", std::string(Default), false},
    {"a line without '=' is no key", "[s]\njust text\n", "s", "just text", std::string(Default), false},
    {"a comment line is no key", "[s]\n;k=1\n  ; m=2\n", "s", "m", std::string(Default), false},
    {"';' inside a value is text", "[s]\nk=v ; not a comment\n", "s", "k", "v ; not a comment", true},
    {"keys before the first section are in none", "k=1\n[s]\nm=2\n", "", "k", std::string(Default), false},
    {"keys of a header with an empty name are in none", "[ ]\nk=1\n", "", "k", std::string(Default), false},
    {"the first of repeated keys wins", "[s]\nk=first\nK=second\n", "s", "k", "first", true},
    {"a repeated section keeps the first value", "[s]\nk=1\n[t]\nx=0\n[S]\nk=2\n", "s", "k", "1", true},
    {"a repeated section adds its keys", "[s]\nk=1\n[t]\nx=0\n[S]\nm=2\n", "s", "m", "2", true},
    {"an empty first occurrence still finds later keys", "[s]\n[t]\nx=0\n[s]\nm=2\n", "s", "m", "2", true},
    {"CR ends a line", "[s]\rk=1\rm=2", "s", "k", "1", true},
    {"CRLF ends a line", "[s]\r\nk=1\r\nm=2\r\n", "s", "k", "1", true},
    {"LF CR is two line ends", "[s]\n\rk=1\n\r", "s", "k", "1", true},
    {"the last line needs no line end", "[s]\r\nk=1\r\nm=2", "s", "m", "2", true},
    {"a NUL cuts the rest of its line", std::string("[s]\nk=12\0 34\nm=2\n", 17), "s", "k", "12", true},
    {"the line after a NUL is read", std::string("[s]\nk=12\0 34\nm=2\n", 17), "s", "m", "2", true},
    {"a header cut by a NUL is no header", std::string("[s]\n[t\0]\nk=1\n", 13), "s", "k", "1", true},
    {"the last ']' closes the header", "[a]b] trailing\nk=1\n", "a]b", "k", "1", true},
    {"'[' without ']' is read as a key line", "[s]\n[odd=1\n", "s", "[odd", "1", true},
    {"an empty file has nothing", "", "s", "k", std::string(Default), false},
    {"a ^Z at the end of a value goes, as in a file of an old editor", "[s]\nk=v \x1A", "s", "k", "v", true},
    {"a ^Z goes before the quotes", "[s]\nk=\"q\"\x1A\r\n", "s", "k", "q", true},
    {"a ^Z inside a value stays",
     "[s]\nk=a\x1A"
     "b\n",
     "s", "k",
     "a\x1A"
     "b",
     true},
    {"UTF-8 without a mark, as Notepad saves (title of the main window)", "[s]\nk=Квадрон\n", "s", "k", "Квадрон",
     true},
};

TEST(LangProfile, ReadingRules) {
  TempFolder folder;
  for (const ReaderCase& row : ReaderCases) {
    SCOPED_TRACE(row.what);
    const Profile profile = Profile::load(folder.write("case.ini", row.bytes));
    // No row's file contains the default text, so getting it back means the key was not found,
    // while "key=" gives an empty string.
    EXPECT_EQ(profile.readString(row.section, row.key, Default), row.expected);
    EXPECT_EQ(profile.hasSection(row.section), row.sectionExists);
  }
}

TEST(LangProfile, KeyNamesAsWrittenInFileOrder) {
  const Profile profile = Profile::parse("[s]\nBeta=1\nalpha=2\n[t]\nx=0\n[S]\nBETA=3\ngamma=4\n");
  // [S] continues [s], and its BETA is the same key as Beta, so the first spelling stays and only
  // gamma is added at the end.
  EXPECT_EQ(profile.keyNames("S"), (std::vector<std::string>{"Beta", "alpha", "gamma"}));
  EXPECT_TRUE(profile.keyNames("missing").empty());
}

TEST(LangProfile, ValueLengthIsCappedAt2047Characters) {
  TempFolder folder;
  const std::string cyrillicZhe = "Ж";
  // The piece is a string because the letter takes two bytes in UTF-8, and the fill constructor of
  // std::string repeats only single bytes.
  auto repeat = [](const std::string& piece, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += piece;
    return s;
  };
  // The lengths are the last that fits, the first that does not, and one well beyond the limit.
  for (const std::size_t length : {std::size_t{2047}, std::size_t{2048}, std::size_t{3000}}) {
    SCOPED_TRACE(length);
    const std::string expected = repeat(cyrillicZhe, std::min<std::size_t>(length, 2047));
    // Windows-1251: one byte per character.
    const Profile cp1251 = Profile::load(folder.write("cp1251.ini", "[s]\nk=" + std::string(length, '\xC6') + "\n"));
    EXPECT_EQ(cp1251.readString("s", "k", ""), expected);
    // UTF-8: two bytes per character, still counted as one.
    const Profile utf8 = Profile::load(folder.write("utf8.ini", "\xEF\xBB\xBF[s]\nk=" + repeat(cyrillicZhe, length)));
    // The full value is 2047 letters but 4094 bytes, so a limit counted in bytes would cut it to
    // about half.
    EXPECT_EQ(utf8.readString("s", "k", ""), expected);
    // The quotes are taken off before the value is cut.
    const Profile quoted = Profile::load(folder.write("q.ini", "[s]\nk=\"" + std::string(length, '\xC6') + "\"\n"));
    // With 2047 letters the quoted value has 2049 characters. Cutting first would lose the closing
    // quote, and the opening one would then stay in the value.
    EXPECT_EQ(quoted.readString("s", "k", ""), expected);
  }
}

TEST(LangProfile, FilesThatCannotBeReadHaveNoSections) {
  TempFolder folder;
  const std::string content = "[s]\nk=1\n";
  // Shows that this content does yield a section, so the failures below come from the file and not
  // from its text.
  EXPECT_TRUE(Profile::load(folder.write("readable.ini", content)).hasSection("s"));

  EXPECT_FALSE(Profile::load(folder.path() / "missing.ini").hasSection("s"));

  const fs::path directory = folder.path() / "directory.ini";
  fs::create_directory(directory);
  EXPECT_FALSE(Profile::load(directory).hasSection("s"));

  const fs::path huge = folder.write("huge.ini", content);
  // Growing the file fills it with NULs. One byte over the limit makes the whole file count as
  // unreadable; it is not read in part.
  fs::resize_file(huge, lang::MaxProfileBytes + 1);
  EXPECT_FALSE(Profile::load(huge).hasSection("s"));
  // Shrinking by that one byte brings the section back, so the limit itself is still allowed.
  fs::resize_file(huge, lang::MaxProfileBytes);
  EXPECT_TRUE(Profile::load(huge).hasSection("s"));  // the NULs after it are no keys
}

#ifndef _WIN32
// Windows has no read permission to take away (only a read-only attribute),
// so the Windows build has no such test.
TEST(LangProfile, FileWithoutReadPermissionHasNoSections) {
  TempFolder folder;
  const fs::path locked = folder.write("locked.ini", "[s]\nk=1\n");
  fs::permissions(locked, fs::perms::none);
  // Some users, such as root, can read a file whatever its permissions are. The probe finds that
  // out, since the check below would then fail for no fault of the reader.
  if (std::ifstream(locked).is_open()) GTEST_SKIP() << "this user reads files without permission";
  EXPECT_FALSE(Profile::load(locked).hasSection("s"));
}
#endif

// --- Decoding ------------------------------------------------------------------

std::vector<std::string> splitCharacters(const std::string& utf8) {
  std::vector<std::string> out;
  for (const char c : utf8) {
    // Continuation bytes in UTF-8 have the top bits 10, and any other byte starts a character. "Ж"
    // is D0 96: D0 masked gives C0 and opens a new entry, 96 masked gives 80 and joins it.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out.emplace_back();
    // Needs an entry to append to, so the text must not begin with a continuation byte.
    out.back() += c;
  }
  return out;
}

TEST(LangDecode, EveryWindows1251Byte) {
  // The code page's chart from 0x80 on; 0x98 is undefined and reads as U+FFFD.
  const std::vector<std::string> high = splitCharacters(
      "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
      "ђ‘’“”•–—\uFFFD™љ›њќћџ"
      "\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
      "°±Ііґµ¶·ё№є»јЅѕї"
      "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
      "абвгдежзийклмнопрстуфхцчшщъыьэюя");
  // Guards the index below: a character lost from the chart would shift the later ones and leave
  // the last bytes outside the vector.
  ASSERT_EQ(high.size(), 128U);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    // Bytes below 0x80 stand for themselves, NUL included. Higher ones are looked up from 0x80, so
    // 0x98 is entry 24, the U+FFFD in the second row.
    const std::string expected = b < 0x80 ? std::string(1, static_cast<char>(b)) : high[b - 0x80];
    // A lone byte from 0x80 on is never valid UTF-8, so each of them is read as Windows-1251.
    EXPECT_EQ(lang::decodeProfileText(std::string(1, static_cast<char>(b))), expected);
  }
}

TEST(LangDecode, EveryEncodingReadsAlike) {
  // The five files must answer the same questions alike. The names are asked for in mixed case, so
  // folding is tested on the decoded letters and not on bytes.
  for (const char* file : {"cp1251.ini", "utf8-bom.ini", "utf8.ini", "utf16le.ini", "utf16be.ini"}) {
    SCOPED_TRACE(file);
    const Profile profile = Profile::load(fs::path(KVADRON_TEST_DATA) / "lang" / file);
    EXPECT_EQ(profile.readString("русский", "ИМЯ", ""), "Ёлка, ґанок, їжак, ўсё");
    EXPECT_EQ(profile.readString("ЁлКа", "ключ", ""), "«в кавычках»");
    EXPECT_TRUE(profile.hasSection("ґанок їжак єва ірина ўзяцце"));
  }
}

TEST(LangDecode, ByteOrderMarks) {
  struct Case {
    const char* what;
    // UTF-16 rows state their length because their bytes can include NULs, which would end a plain
    // literal early.
    std::string bytes;
    // Broken UTF-8 yields U+FFFD by fixed counts: the cut sequence E2 82 gives one, while the
    // overlong C0 AF gives two and the surrogate ED A0 80 three, one for each byte.
    std::string text;
  };
  // Some literals are split because a hexadecimal escape takes in every hexadecimal digit after
  // it: "\xFF" followed directly by b would be read as one longer escape.
  const std::vector<Case> cases = {
      {"UTF-8 after its mark", "\xEF\xBB\xBFЖ€🙂", "Ж€🙂"},
      {"stray UTF-8 bytes",
       "\xEF\xBB\xBF"
       "a\xFF"
       "b\x80"
       "c",
       "a\uFFFDb\uFFFDc"},
      {"overlong UTF-8", "\xEF\xBB\xBF\xC0\xAF", "\uFFFD\uFFFD"},
      {"UTF-8 surrogate", "\xEF\xBB\xBF\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"UTF-8 cut short",
       "\xEF\xBB\xBF"
       "a\xE2\x82",
       "a\uFFFD"},
      {"UTF-16LE after its mark", std::string("\xFF\xFE\x16\x04\x3D\xD8\x42\xDE", 8), "Ж🙂"},
      {"unpaired UTF-16 surrogates",
       std::string("\xFF\xFE\x3D\xD8"
                   "a\x00\x42\xDE",
                   8),
       "\uFFFDa\uFFFD"},
      {"odd last UTF-16 byte",
       std::string("\xFF\xFE"
                   "a\x00"
                   "b",
                   5),
       "a\uFFFD"},
      {"a mark after the start is text", "x\xEF\xBB\xBF", "x\uFEFF"},
      {"UTF-16BE after its mark", std::string("\xFE\xFF\x04\x16\xD8\x3D\xDE\x42", 8), "Ж🙂"},
      {"odd last UTF-16BE byte",
       std::string("\xFE\xFF\x00"
                   "a\x00",
                   5),
       "a\uFFFD"},
      {"valid UTF-8 without a mark is UTF-8", "Ж€🙂", "Ж€🙂"},
      {"Windows-1251 without a mark", "\xCA\xE2\xE0\xE4\xF0\xEE\xED", "Квадрон"},
      {"one byte that is no UTF-8 makes the whole file Windows-1251", "Ж \xFF", "Р– я"},
      {"the 1251 bytes of \"Рё\" happen to be valid UTF-8: UTF-8 wins", "\xD0\xB8", "и"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A mark settles the encoding, and bad bytes after it become U+FFFD. Without a mark the text
    // must be valid UTF-8 as a whole, or all of it is Windows-1251: D0 96 20 FF gives "Р– я",
    // although D0 96 alone would be "Ж".
    EXPECT_EQ(lang::decodeProfileText(c.bytes), c.text);
  }
}

TEST(LangDecode, NulInUtf16CutsTheLine) {
  // Twenty bytes are the mark and nine UTF-16 units. The zero halves of ordinary letters cut
  // nothing; the eighth unit, a whole U+0000, does, so the "2" after it is lost. The literal is
  // split so that "\0" does not join the digit after it as an octal escape.
  const std::string bytes(
      "\xFF\xFE[\0s\0]\0\n\0k\0=\0"
      "1\0\0\0"
      "2\0",
      20);
  EXPECT_EQ(Profile::parse(bytes).readString("s", "k", ""), "1");
}

// --- The integer rule ------------------------------------------------------------

TEST(LangProfileInt, Forms) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // A sign goes only with decimal digits, so "-0x3" gives 0. Hexadecimal takes up to eight digits
  // and is read as a 32-bit pattern, which makes 0xFFFFFFFF -1. Leading blanks are skipped, but
  // anything after the digits spoils the number. Leading zeros do not mean octal. Failure and a
  // true zero give the same 0, so a caller cannot tell them apart.
  const std::vector<Case> cases = {
      {"3", 3},
      {"+3", 3},
      {"-3", -3},
      {"007", 7},
      {"  42", 42},
      {"\t42", 42},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"0x3", 3},
      {"0X1f", 31},
      {"$ff", 255},
      {"x10", 16},
      {"X10", 16},
      {"0x7FFFFFFF", 2147483647},
      {"0x80000000", -2147483647 - 1},
      {"0xFFFFFFFF", -1},
      {"0x00000001", 1},
      {"0x000000001", 0},  // nine digits
      {"0x", 0},
      {"$", 0},
      {"-0x3", 0},
      {"0x 3", 0},
      {"0x3g", 0},
      {"3 ", 0},
      {"3a", 0},
      {"3.0", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"+", 0},
      {"+-3", 0},
      {"٣", 0},  // a digit of another script
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lang::profileInt(c.text), c.value);
  }
}

}  // namespace

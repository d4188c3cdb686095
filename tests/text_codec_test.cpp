// The text codec: ill-formed UTF-8 and the replacement characters it gets,
// unpaired UTF-16 surrogates, and the one undefined byte of Windows-1251.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/codec.h"

namespace {

// `pattern` with each '?' standing for one U+FFFD.
std::string withReplacements(std::string_view pattern) {
  std::string text;
  for (const char c : pattern) {
    // A literal question mark cannot be expected through this helper, since each one turns into
    // U+FFFD, the bytes EF BF BD.
    if (c == '?') {
      codec::appendUtf8(text, codec::replacementCharacter);
    } else {
      text += c;
    }
  }
  return text;
}

// The number of '?' in a row is the number of pieces the decoder must report. E0 80 AF gives
// three, because 80 may not follow E0 and then neither 80 nor AF can start a character. The letter
// A is written \x41 because a hex escape takes in every hex digit after it, so "\x82A" would be
// one escape.
const struct {
  const char* what;
  std::string_view bytes;
  const char* repaired;  // '?' is U+FFFD
} malformed[] = {
    {"a lone trailing byte", "a\x80z", "a?z"},
    {"a lead byte that starts nothing", "\xFF\xFE", "??"},
    {"overlong 2-byte /", "\xC0\xAF", "??"},
    {"overlong 2-byte DEL", "\xC1\xBF", "??"},
    {"overlong 3-byte /", "\xE0\x80\xAF", "???"},
    {"overlong 3-byte U+07FF", "\xE0\x9F\xBF", "???"},
    {"overlong 4-byte /", "\xF0\x80\x80\xAF", "????"},
    {"a surrogate", "\xED\xA0\x80", "???"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
    {"a 4-byte lead past U+10FFFF", "\xF5\x80\x80\x80", "????"},
    {"a sequence cut short by a good character", "\xE2\x82\x41", "?A"},
    {"a 2-byte sequence cut short", "\xC3\x41", "?A"},
    {"a 4-byte sequence cut short at the end", "x\xF0\x9F\x98", "x?"},
    {"two cut pieces in a row", "\xE2\x82\xE2\x82\xAC", "?\xE2\x82\xAC"},
};

}  // namespace

TEST(TextCodec, EachIllFormedPieceOfUtf8BecomesOneReplacementCharacter) {
  for (const auto& c : malformed) {
    const std::string repaired = withReplacements(c.repaired);
    EXPECT_FALSE(codec::isValidUtf8(c.bytes)) << c.what;
    EXPECT_EQ(codec::toValidUtf8(c.bytes), repaired) << c.what;
    // Starts as the opposite of the expected result, so the check below passes only if the call
    // itself writes the flag.
    bool valid = true;
    EXPECT_EQ(codec::utf8ToUtf16(c.bytes, &valid), codec::utf8ToUtf16(repaired)) << c.what;
    EXPECT_FALSE(valid) << c.what;
  }
}

TEST(TextCodec, WellFormedUtf8AtTheEdgesOfEachRangeComesBackUnchanged) {
  // ED 9F BF is U+D7FF, the last code point before the surrogates, and EE 80 80 is U+E000, the
  // first after them. U+FFFD written out in the input is well formed and must leave the flag true,
  // unlike one put in for bad bytes.
  const struct {
    std::string_view bytes;
    std::u16string_view utf16;
  } wellFormed[] = {
      {"\x7F", u"\u007F"},
      {"\xC2\x80", u"\u0080"},
      {"\xE0\xA0\x80", u"\u0800"},
      {"\xED\x9F\xBF", u"\uD7FF"},
      {"\xEE\x80\x80", u"\uE000"},
      {"\xEF\xBF\xBD", u"\uFFFD"},
      {"\xF0\x90\x80\x80", u"\U00010000"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"Квадрон", u"Квадрон"},
  };
  for (const auto& c : wellFormed) {
    EXPECT_TRUE(codec::isValidUtf8(c.bytes)) << c.bytes;
    EXPECT_EQ(codec::toValidUtf8(c.bytes), c.bytes);
    bool valid = false;
    EXPECT_EQ(codec::utf8ToUtf16(c.bytes, &valid), c.utf16) << c.bytes;
    EXPECT_TRUE(valid) << c.bytes;
    EXPECT_EQ(codec::utf16ToUtf8(c.utf16), c.bytes);
  }
}

TEST(TextCodec, UnpairedSurrogatesOfUtf16BecomeReplacementCharacters) {
  const struct {
    std::u16string_view utf16;
    const char* utf8;  // '?' is U+FFFD
  } cases[] = {
      {u"a\xD800z", "a?z"},
      {u"a\xDC00z", "a?z"},
      {u"\xDC00\xD800", "??"},
      {u"\xD83D", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(codec::utf16ToUtf8(c.utf16), withReplacements(c.utf8)) << c.utf8;
}

TEST(TextCodec, Windows1251DecodesAndItsUndefinedByteIsReplaced) {
  // The letters from CA to F0 are computed from their offset, while A8, B8, B9 and 88 come from
  // the table.
  EXPECT_EQ(codec::cp1251ToUtf8("\xCA\xE2\xE0\xE4\xF0\xEE\xED \xA8\xB8 \xB9\x88"), "Квадрон Ёё №€");
  EXPECT_EQ(codec::cp1251ToUtf8("a\x98z"), withReplacements("a?z"));
}

// Tests of the conversions of stored move counts and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/registry.h"

namespace {

// One text as stored, the decimal separator it is read with, and the count it must give; `shows`
// goes into the failure message.
struct MoveCountCase {
  const char* text;
  // Wide enough for a separator beyond ASCII such as U+066B.
  char32_t separator;
  std::int32_t expected;
  const char* shows;
};

// 9999 is the answer for a text that gives no count. The exponent applies before the fraction is
// cut: 15e-1 is 1.5 and gives 1. The range test is on 64 bits, and only then are the low 32 kept:
// 4294967297 is 2^32 + 1 and gives 1, while 2^63 gives 9999. A double could not pass these rows:
// it rounds 2.99999999999999999999 to 3 and cannot tell 2^63 - 1 from 2^63.
const MoveCountCase moveCountCases[] = {
    {"15", '.', 15, "a plain count"},
    {" 15 ", '.', 15, "spaces around the number are allowed"},
    {"", '.', 9999, "an empty text is no count"},
    {" \t\r\n", '.', 9999, "blanks and control characters only are no count"},
    {"abc", '.', 9999, "letters are no number"},
    {"15abc", '.', 9999, "trailing letters spoil the number"},
    {"\t15", '.', 9999, "a tab before the number is not a space"},
    {"15\t", '.', 9999, "a tab after the number is not a space"},
    {"1 5", '.', 9999, "a space inside the number"},
    {"12,7", ',', 12, "a fraction in the user's notation gives its integer part"},
    {"12,7", '.', 9999, "a comma where the user writes a point"},
    {"12.7", ',', 9999, "a point where the user writes a comma"},
    {"12.7", '.', 12, "a fraction with a point"},
    {"12\u066B7", U'\u066B', 12, "a separator beyond ASCII (Arabic decimal separator)"},
    {"-5", '.', -5, "a negative count loads unchanged"},
    {"+5", '.', 5, "a plus sign"},
    {"-12.9", '.', -12, "negative fractions are cut towards zero"},
    {"-0.5", '.', 0, "towards zero, not down"},
    {"--5", '.', 9999, "two signs"},
    {"- 5", '.', 9999, "a space between sign and digits"},
    {".5", '.', 0, "no digit before the separator"},
    {"5.", '.', 5, "no digit after the separator"},
    {".", '.', 9999, "a separator without digits"},
    {"1.2.3", '.', 9999, "two separators"},
    {"1e3", '.', 1000, "an exponent"},
    {"1.5E+2", '.', 150, "a fraction with a signed capital exponent"},
    {"15e-1", '.', 1, "a negative exponent"},
    {"1e-5000", '.', 0, "an exponent far below any fraction is zero"},
    {"0e999999999999", '.', 0, "zero with a huge exponent is zero"},
    {"1e", '.', 9999, "an exponent without digits"},
    {"1e+", '.', 9999, "a signed exponent without digits"},
    {"e5", '.', 9999, "an exponent without a number"},
    {"0x10", '.', 9999, "no hexadecimal"},
    {"inf", '.', 9999, "no infinity"},
    {"2.99999999999999999999", '.', 2, "the written number is cut, not its rounded binary value"},
    {"2147483648", '.', -2147483647 - 1, "the low 32 bits, taken as signed"},
    {"4294967297", '.', 1, "the low 32 bits of a count beyond 32 bits"},
    {"4294967297.9e0", '.', 1, "the same reached through a fraction"},
    {"9223372036854775807", '.', -1, "the largest 64-bit count"},
    {"-9223372036854775808", '.', 0, "the smallest 64-bit count"},
    {"9223372036854775808", '.', 9999, "just beyond the 64-bit range"},
    {"1e19", '.', 9999, "far beyond the 64-bit range"},
    {"1e400", '.', 9999, "beyond any floating-point range"},
    {"00000000000000000000000000042", '.', 42, "leading zeros do not count as digits"},
};

TEST(StoreConversion, MoveCountFromText) {
  for (const auto& c : moveCountCases) {
    // The text is quoted in the message because several cases differ only in blanks.
    EXPECT_EQ(store::moveCountFromText(c.text, c.separator), c.expected) << '"' << c.text << "\": " << c.shows;
  }
}

TEST(StoreConversion, ColorFromStored) {
  // No case expects 77 as a converted colour, so this result can only mean that the stored value
  // was refused.
  constexpr std::int32_t fallback = 77;
  const struct {
    // A double holds each 32-bit integer exactly, but near 2^63 its neighbours are 1024 apart
    // below and 2048 above, hence the odd-looking limits in the rows.
    double stored;
    std::int32_t expected;
    const char* shows;
  } cases[] = {
      {255.0, 255, "pure red"},
      {-2147483640.0, static_cast<std::int32_t>(0x80000008u), "clWindowText taken as signed"},
      {16752543.9, 16752543, "a fraction is cut"},
      {-1.9, -1, "towards zero"},
      {2147483647.0, 2147483647, "the largest 32-bit value"},
      {-2147483648.0, -2147483647 - 1, "the smallest 32-bit value"},
      {2147483656.0, static_cast<std::int32_t>(0x80000008u), "clWindowText written unsigned: its low 32 bits"},
      {4294967295.0, -1, "the low 32 bits of an unsigned colour"},
      {4294967296.0 + 255.9, 255, "beyond 32 bits: the low 32 bits"},
      {-2147483649.0, 2147483647, "just below 32 bits wraps"},
      {-9223372036854775808.0, 0, "-2^63, the smallest 64-bit integer"},
      {9223372036854774784.0, -1024, "the largest double below 2^63: its low 32 bits"},
      {9223372036854775808.0, fallback, "2^63 is beyond 64 bits"},
      {-9223372036854777856.0, fallback, "the next double below -2^63"},
      {1e300, fallback, "far beyond 64 bits"},
      {std::numeric_limits<double>::quiet_NaN(), fallback, "NaN"},
      {std::numeric_limits<double>::infinity(), fallback, "infinity"},
      {-std::numeric_limits<double>::infinity(), fallback, "minus infinity"},
  };
  // The fraction is cut first, then the low 32 bits are taken as signed: 2147483656 is 0x80000008
  // and gives -2147483640, the same colour as its signed form, and 2^63 - 1024 ends in 0xFFFFFC00,
  // which is -1024. Values outside 64 bits, NaN and the infinities must be sorted out before any
  // conversion, because C++ leaves converting them to an integer undefined. NaN compares false
  // with every number, so a range test has to be written to refuse it.
  for (const auto& c : cases) EXPECT_EQ(store::colorFromStored(c.stored, fallback), c.expected) << c.shows;
}

}  // namespace

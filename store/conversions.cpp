// The conversions of stored move counts and colours to the game's numbers.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "store/registry.h"
#include "text/codec.h"

namespace store {

namespace {

constexpr std::int32_t noMoveCount = 9999;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number in `text` cut towards zero, exactly (the digits are
// shifted by the exponent, not rounded through a binary fraction); none when
// the text is no number or the result does not fit 64 bits.
std::optional<std::int64_t> integerPart(std::string_view text, std::string_view separator) {
  std::size_t i = 0;
  auto skipSpaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skipSpaces();
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  std::optional<std::size_t> separatorAt;
  while (i < text.size()) {
    if (isDigit(text[i])) {
      digits.push_back(text[i++]);
    } else if (!separatorAt && text.substr(i).starts_with(separator)) {
      separatorAt = digits.size();
      i += separator.size();
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  // Far beyond any exponent that can leave a 64-bit integer part, and far
  // from overflowing the shift below.
  constexpr std::int64_t exponentCap = 1'000'000'000'000'000;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == text.size() || !isDigit(text[i])) return std::nullopt;
    for (; i < text.size() && isDigit(text[i]); ++i) exponent = std::min(exponentCap, exponent * 10 + (text[i] - '0'));
    if (negativeExponent) exponent = -exponent;
  }
  skipSpaces();
  if (i != text.size()) return std::nullopt;

  // Digits before the decimal point once the exponent has moved it.
  const std::int64_t integerDigits = static_cast<std::int64_t>(separatorAt.value_or(digits.size())) + exponent;
  if (integerDigits <= 0) return 0;
  const std::size_t firstSignificant = digits.find_first_not_of('0');
  if (firstSignificant == std::string::npos || static_cast<std::int64_t>(firstSignificant) >= integerDigits) return 0;
  if (integerDigits - static_cast<std::int64_t>(firstSignificant) > 19) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (auto k = static_cast<std::int64_t>(firstSignificant); k < integerDigits; ++k) {
    const auto digit = k < static_cast<std::int64_t>(digits.size()) ? digits[k] - '0' : 0;
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit);
  }
  constexpr auto maxMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (magnitude > maxMagnitude + (negative ? 1 : 0)) return std::nullopt;
  // Two's complement negation in unsigned arithmetic, so that -2^63 fits.
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

}  // namespace

std::int32_t moveCountFromText(std::string_view text, char32_t decimalSeparator) {
  const bool blank = std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  if (blank) return noMoveCount;
  std::string separator;
  codec::appendUtf8(separator, decimalSeparator);
  const auto count = integerPart(text, separator);
  if (!count) return noMoveCount;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(*count));  // the low 32 bits
}

std::int32_t colorFromStored(double value, std::int32_t fallback) {
  // -2^63 is a 64-bit integer; 2^63 is not. NaN fails both tests.
  constexpr double twoTo63 = 9223372036854775808.0;
  if (!(value >= -twoTo63 && value < twoTo63)) return fallback;
  const auto whole = static_cast<std::int64_t>(value);                  // cut towards zero
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));  // the low 32 bits
}

}  // namespace store

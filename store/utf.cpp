// UTF-8 <-> UTF-16 conversion for registry names and texts.
#include "store/utf.h"

namespace store::detail {

namespace {

// Converts text between UTF-8 and UTF-16 by way of single code points, and UTF-16 units to and
// from little-endian bytes. Each direction decodes one code point, then hands it to an append
// helper that encodes it. Malformed input never stops a conversion: U+FFFD takes its place and the
// loop goes on. No state is kept between calls.
constexpr char32_t replacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    // Leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, giving 0xD83D and then
    // 0xDE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one code point at text[i], advancing i; U+FFFD and valid=false on
// anything that is not shortest-form UTF-8 of a scalar value.
char32_t decodeUtf8(std::string_view text, std::size_t& i, bool& valid) {
  // Needs i < text.size(). The lead byte is consumed even when invalid, so the caller's loop
  // always advances.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 1, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 2, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    // Reached by stray continuation bytes, C0, C1 and F5 upwards; valid is only ever cleared here,
    // so one flag can serve a whole text.
    valid = false;
    return replacement;
  }
  for (int k = 0; k < length; ++k) {
    // The offending byte is not consumed and is decoded next as a lead: E2 41 gives U+FFFD and
    // then "A".
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      valid = false;
      return replacement;
    }
    c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  // The lead byte alone cannot exclude these: E0 80 80 decodes to 0, below the minimum 0x800, and
  // ED A0 80 to the surrogate 0xD800.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    valid = false;
    return replacement;
  }
  return c;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text, bool* valid) {
  std::u16string out;
  // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
  out.reserve(text.size());
  bool allValid = true;
  for (std::size_t i = 0; i < text.size();) appendUtf16(out, decodeUtf8(text, i, allValid));
  if (valid != nullptr) *valid = allValid;
  return out;
}

std::string utf8Of(char32_t codePoint) {
  std::string out;
  appendUtf8(out, codePoint);
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // The bound on i + 1 comes before the look-ahead, so a high surrogate at the end counts as
    // unpaired.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // The ++i consumes the low surrogate, so the loop does not meet it again as an unpaired one.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = replacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::vector<std::uint8_t> utf16ToBytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

std::u16string bytesToUtf16(std::span<const std::uint8_t> bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  // Comparing i + 1 avoids size() - 1, which would wrap around on empty input. Bytes 41 04 give
  // the unit 0x0441.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

}  // namespace store::detail

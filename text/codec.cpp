// The UTF-8, UTF-16 and Windows-1251 conversions.
#include "text/codec.h"

#include <array>

namespace codec {

namespace {

// Windows-1251 from 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> cp1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Expects a code point up to U+10FFFF that is not a surrogate, and does not check. U+1F600 less
// 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
void appendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

}  // namespace

// Needs pos < s.size(), as the first byte is read unchecked. Each call moves pos by at least one
// byte, so loops over it end even on bad input. The flag is only ever set to false, so a caller
// sets it to true first and can pass the same one to many calls.
char32_t nextCodePoint(std::string_view s, std::size_t& pos, bool* valid) {
  auto bad = [valid] {
    if (valid != nullptr) *valid = false;
    return replacementCharacter;
  };
  const auto lead = static_cast<std::uint8_t>(s[pos++]);
  if (lead < 0x80) return lead;
  int trailing = 0;
  char32_t c = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the first trailing byte
  // C0 and C1 are left out because they could only begin overlong forms of characters below
  // U+0080.
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2, c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3, c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return bad();
  }
  for (int i = 0; i < trailing; ++i) {
    if (pos >= s.size()) return bad();
    const auto b = static_cast<std::uint8_t>(s[pos]);
    // The offending byte is not consumed, so the next call reads it afresh: E2 82 41 gives one
    // replacement for E2 82, then A.
    if (b < low || b > high) return bad();
    // For E2 82 AC, c goes from 2 to 0x82 to 0x20AC.
    c = (c << 6) | (b & 0x3F);
    ++pos;
    // Only the first trailing byte has a narrowed range; later ones may be anything from 80 to BF.
    low = 0x80, high = 0xBF;
  }
  return c;
}

// Encodes whatever it is given, so surrogates must be replaced before the call, as utf16ToUtf8
// does.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool isValidUtf8(std::string_view bytes) {
  bool valid = true;
  // Stops at the first bad piece; empty input is valid.
  for (std::size_t pos = 0; pos < bytes.size() && valid;) nextCodePoint(bytes, pos, &valid);
  return valid;
}

std::string toValidUtf8(std::string_view s) {
  std::string out;
  // Only a first guess: a single bad byte grows to the three of U+FFFD, so FF FE becomes six
  // bytes.
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t start = pos;
    // Set anew for each piece, so one bad piece does not make the good ones after it look bad.
    bool valid = true;
    const char32_t c = nextCodePoint(s, pos, &valid);
    if (valid) {
      out.append(s.substr(start, pos - start));
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view utf8, bool* valid) {
  std::u16string out;
  out.reserve(utf8.size());
  bool allValid = true;
  for (std::size_t pos = 0; pos < utf8.size();) appendUtf16(out, nextCodePoint(utf8, pos, &allValid));
  // Written on success as well as failure, so the caller's earlier value does not matter, unlike
  // with nextCodePoint.
  if (valid != nullptr) *valid = allValid;
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // The ++i steps over the low half so that it is not read again as unpaired. D83D DE00 gives
      // 0x10000 + 0xF400 + 0x200, which is U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (isSurrogate(c)) {
      c = replacementCharacter;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::u16string utf16FromBytes(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  // Offset of the high byte within each pair; the low byte is then at 1 - high.
  const int high = bigEndian ? 0 : 1;
  // An odd last byte is dropped. A byte-order mark is not treated specially and comes out as a
  // unit.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i + 1 - high] | (bytes[i + high] << 8)));
  return text;
}

// Shifts give the low byte first whatever the machine's own byte order. No byte-order mark is
// added, and unpaired surrogates pass through unchanged.
std::vector<std::uint8_t> utf16LeBytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

char32_t fromCp1251(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte < 0xC0) return cp1251High[byte - 0x80];
  // CA is ten past C0, so it gives U+041A.
  return 0x0410 + (byte - 0xC0);
}

std::string cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  // Two bytes suffice for a Cyrillic letter, but some table entries need three, such as 88, which
  // is U+20AC; the string then grows.
  out.reserve(2 * bytes.size());
  for (const char b : bytes) appendUtf8(out, fromCp1251(static_cast<unsigned char>(b)));
  return out;
}

}  // namespace codec

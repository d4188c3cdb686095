// Decoding Windows-1251, UTF-8 and UTF-16LE language files to UTF-8.
#include "lang/decode.h"

#include <array>
#include <cstdint>

namespace lang {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Windows-1251 from 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> Cp1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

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

std::uint8_t byteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// Reads one code point of UTF-8 at `pos` and moves past it. An ill-formed
// sequence yields U+FFFD and is skipped up to the first byte that cannot
// continue it (the "maximal subpart" rule), so decoding always advances.
char32_t nextUtf8(std::string_view s, std::size_t& pos) {
  const std::uint8_t lead = byteAt(s, pos++);
  if (lead < 0x80) return lead;
  int trailing = 0;
  char32_t c = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the first trailing byte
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
    return Replacement;
  }
  for (int i = 0; i < trailing; ++i) {
    if (pos >= s.size()) return Replacement;
    const std::uint8_t b = byteAt(s, pos);
    if (b < low || b > high) return Replacement;
    c = (c << 6) | (b & 0x3F);
    ++pos;
    low = 0x80, high = 0xBF;
  }
  return c;
}

std::string fromUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t start = pos;
    const char32_t c = nextUtf8(s, pos);
    if (c == Replacement) {
      appendUtf8(out, c);
    } else {
      out.append(s.substr(start, pos - start));  // well-formed: copied as it is
    }
  }
  return out;
}

std::string fromUtf16Le(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 2);
  const std::size_t units = s.size() / 2;
  auto unit = [&](std::size_t i) -> char32_t { return byteAt(s, 2 * i) | (byteAt(s, 2 * i + 1) << 8); };
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char32_t next = unit(i + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? Replacement : u);
  }
  if (s.size() % 2 != 0) appendUtf8(out, Replacement);
  return out;
}

std::string fromCp1251(std::string_view s) {
  std::string out;
  out.reserve(2 * s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::uint8_t b = byteAt(s, i);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (b < 0xC0) {
      appendUtf8(out, Cp1251High[b - 0x80]);
    } else {
      appendUtf8(out, 0x0410 + (b - 0xC0));
    }
  }
  return out;
}

char32_t foldCodePoint(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0x0400 || c > 0x052F) return c;
  if (c <= 0x040F) return c + 0x50;  // Ѐ..Џ
  if (c <= 0x042F) return c + 0x20;  // А..Я
  // The rest of the block pairs capital and small letters side by side.
  const bool evenCapital = (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) || c >= 0x04D0;
  if (evenCapital) return c % 2 == 0 ? c + 1 : c;
  if (c == 0x04C0) return 0x04CF;  // Ӏ
  if (c >= 0x04C1 && c <= 0x04CE) return c % 2 == 1 ? c + 1 : c;
  return c;
}

}  // namespace

std::string decodeProfileText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return fromUtf8(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return fromUtf16Le(bytes.substr(2));
  return fromCp1251(bytes);
}

std::string foldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) appendUtf8(out, foldCodePoint(nextUtf8(utf8, pos)));
  return out;
}

std::size_t countCharacters(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  return count;
}

std::string_view firstCharacters(std::string_view utf8, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((byteAt(utf8, i) & 0xC0) != 0x80 && count++ == limit) return utf8.substr(0, i);
  }
  return utf8;
}

}  // namespace lang

// Decoding language files to UTF-8, and the case rule for their names.
#include "lang/decode.h"

#include <cstdint>
#include <span>

#include "text/codec.h"

namespace lang {
namespace {

std::uint8_t byteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

std::string fromUtf16(std::string_view s, bool bigEndian) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  std::string out = codec::utf16ToUtf8(codec::utf16FromBytes(std::span(bytes, s.size()), bigEndian));
  if (s.size() % 2 != 0) codec::appendUtf8(out, codec::replacementCharacter);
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
  if (bytes.starts_with("\xEF\xBB\xBF")) return codec::toValidUtf8(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return fromUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return fromUtf16(bytes.substr(2), true);
  // A real Windows-1251 text with letters in it is never valid UTF-8.
  if (codec::isValidUtf8(bytes)) return std::string(bytes);
  return codec::cp1251ToUtf8(bytes);
}

std::string foldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) codec::appendUtf8(out, foldCodePoint(codec::nextCodePoint(utf8, pos)));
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

// UTF-8 <-> UTF-16 conversion for registry names and texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store::detail {

// Invalid sequences become U+FFFD; `valid`, when given, tells whether there were none.
std::u16string utf8ToUtf16(std::string_view text, bool* valid = nullptr);
// The UTF-8 bytes of one code point.
std::string utf8Of(char32_t codePoint);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// The little-endian bytes of UTF-16 text, as the registry stores strings.
std::vector<std::uint8_t> utf16ToBytes(std::u16string_view text);
// Little-endian bytes back to UTF-16 code units; an odd last byte is dropped.
std::u16string bytesToUtf16(std::span<const std::uint8_t> bytes);

}  // namespace store::detail

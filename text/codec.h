// Text encodings of the game's files: UTF-8, UTF-16 and the Windows-1251 code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codec {

inline constexpr char32_t replacementCharacter = 0xFFFD;

// One rule for broken input everywhere: each ill-formed piece becomes one
// U+FFFD, a piece being the longest start of a valid sequence (Unicode's
// "maximal subpart"), or else a single byte. So decoding always advances and
// never swallows a good character after a bad one.

// Reads the code point at `pos` and moves past it; U+FFFD for an ill-formed piece.
char32_t nextCodePoint(std::string_view utf8, std::size_t& pos, bool* valid = nullptr);
void appendUtf8(std::string& out, char32_t codePoint);

bool isValidUtf8(std::string_view bytes);
// The text with each ill-formed piece replaced; well-formed text comes back unchanged.
std::string toValidUtf8(std::string_view bytes);

// `valid`, when given, tells whether the input had no ill-formed piece.
std::u16string utf8ToUtf16(std::string_view utf8, bool* valid = nullptr);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// UTF-16 code units from bytes; an odd last byte is dropped.
std::u16string utf16FromBytes(std::span<const std::uint8_t> bytes, bool bigEndian = false);
// The little-endian bytes of UTF-16 text, as Windows keeps strings.
std::vector<std::uint8_t> utf16LeBytes(std::u16string_view utf16);

// Windows-1251, the code page of the game's built-in texts. 0x98, the one
// byte it leaves undefined, becomes U+FFFD, so that no invisible C1 control
// character reaches a caption.
char32_t fromCp1251(unsigned char byte);
std::string cp1251ToUtf8(std::string_view bytes);

}  // namespace codec

// Text decoding of the language file and the case rule for its names.
#pragma once

#include <string>
#include <string_view>

namespace lang {

// Decodes the bytes of a profile file to UTF-8. A file that starts with the
// UTF-8 byte-order mark (EF BB BF) is UTF-8, one that starts with the
// UTF-16LE mark (FF FE) is UTF-16LE; every other file is Windows-1251, the
// code page the built-in texts were written in. The mark itself is dropped.
// Broken input never fails: each undecodable piece (a stray UTF-8 byte, an
// unpaired surrogate, an odd last byte of UTF-16) becomes U+FFFD, and so
// does 0x98, the one byte Windows-1251 leaves undefined, so that no invisible
// C1 control character reaches a caption.
std::string decodeProfileText(std::string_view bytes);

// Folds a UTF-8 name to lower case for case-blind comparison: ASCII letters
// and the Cyrillic letters (U+0400 to U+052F) are folded, everything else is
// kept. Invalid UTF-8 is folded piece by piece to U+FFFD.
std::string foldCase(std::string_view utf8);

// The number of Unicode characters in valid UTF-8 text.
std::size_t countCharacters(std::string_view utf8);

// Cuts valid UTF-8 text after at most `limit` characters, never inside one.
std::string_view firstCharacters(std::string_view utf8, std::size_t limit);

}  // namespace lang

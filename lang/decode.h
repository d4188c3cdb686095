// Text decoding of the language file and the case rule for its names.
#pragma once

#include <string>
#include <string_view>

namespace lang {

// Decodes the bytes of a profile file to UTF-8. A file that starts with a
// byte-order mark is UTF-8 (EF BB BF), UTF-16LE (FF FE) or UTF-16BE (FE FF),
// and the mark is dropped. A file without one is UTF-8 when it is valid
// UTF-8 (as Notepad saves by default), else Windows-1251, the code page the
// built-in texts were written in. Broken input never fails: each
// undecodable piece (a stray UTF-8 byte, an unpaired surrogate, an odd last
// byte of UTF-16, the undefined 0x98 of Windows-1251) becomes U+FFFD.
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

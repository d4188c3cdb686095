// Counted words in each language's own plural forms: "41 ход", "52 хода",
// "87 ходов", "1 move", "2 moves".
#pragma once

#include <string>
#include <string_view>

namespace lang {

// Which of a language's plural forms goes with `n`, by the language's
// locale ("ru", "uk", "be": three forms, one / few / many, as in 1, 2, 5;
// any other locale: two, one / other).
int pluralForm(std::string_view locale, long long n);

// `n` and the form of `forms` ("ход|хода|ходов", the forms separated by
// '|') that goes with it: "52 хода". A value with fewer forms than the
// language has uses its last one.
std::string countedText(std::string_view forms, std::string_view locale, long long n);

}  // namespace lang

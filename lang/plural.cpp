// Plural forms of counted words.
#include "lang/plural.h"

namespace lang {

int pluralForm(std::string_view locale, long long n) {
  const long long a = n < 0 ? -n : n;
  const std::string_view language = locale.substr(0, locale.find_first_of("_-"));
  if (language == "ru" || language == "uk" || language == "be") {
    // The teens are an exception: 21 gives form 0, but 111 has 111 % 100 == 11 and so goes on to
    // form 2.
    if (a % 10 == 1 && a % 100 != 11) return 0;
    if (a % 10 >= 2 && a % 10 <= 4 && (a % 100 < 12 || a % 100 > 14)) return 1;
    return 2;
  }
  return a == 1 ? 0 : 1;
}

std::string countedText(std::string_view forms, std::string_view locale, long long n) {
  std::string_view form = forms;
  // Each pass drops one form and its bar. With "ход|хода" and n = 5 the index is 2: the first pass
  // leaves "хода", the second finds no bar and stops there.
  for (int index = pluralForm(locale, n); index > 0; --index) {
    const std::size_t bar = form.find('|');
    if (bar == std::string_view::npos) break;
    form.remove_prefix(bar + 1);
  }
  form = form.substr(0, form.find('|'));
  std::string text = std::to_string(n);
  if (!form.empty()) text.append(" ").append(form);
  return text;
}

}  // namespace lang

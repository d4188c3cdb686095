// Counted words in each language's plural forms.
#include <gtest/gtest.h>

#include "lang/plural.h"

// Feeds one fixed set of three Russian forms to lang::countedText and checks which form each
// locale picks for a count. Under ru, uk and be, 21 takes the first form, 24 the second, and 11 to
// 14 the third. Under en, de and an empty locale, 1 takes the first form and other counts the
// second.
TEST(LangPlural, EachLanguageItsOwnForms) {
  const struct Row {
    const char* locale;
    long long n;
    const char* text;
  } rows[] = {
      {"ru", 1, "1 ход"},       {"ru", 41, "41 ход"},   {"ru", 2, "2 хода"},     {"ru", 52, "52 хода"},
      {"ru", 4, "4 хода"},      {"ru", 5, "5 ходов"},   {"ru", 87, "87 ходов"},  {"ru", 0, "0 ходов"},
      {"ru", 11, "11 ходов"},   {"ru", 12, "12 ходов"}, {"ru", 14, "14 ходов"},  {"ru", 111, "111 ходов"},
      {"ru", 112, "112 ходов"}, {"ru", 121, "121 ход"}, {"ru", 122, "122 хода"}, {"ru_RU", 3, "3 хода"},
      {"uk", 21, "21 ход"},     {"be", 24, "24 хода"},  {"uk", 25, "25 ходов"},  {"en", 1, "1 ход"},
      {"en", 2, "2 хода"},      {"en", 0, "0 хода"},    {"en", 21, "21 хода"},   {"de", 1, "1 ход"},
      {"de", 5, "5 хода"},      {"", 1, "1 ход"},       {"", 2, "2 хода"},       {"be", 5, "5 ходов"},
      {"be", 21, "21 ход"},     {"uk", 3, "3 хода"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(lang::countedText("ход|хода|ходов", row.locale, row.n), row.text) << row.locale << " " << row.n;
}

// Russian 5 asks for a third form, so the last of two stands in; empty forms leave the bare
// number.
TEST(LangPlural, FewerFormsThanTheLanguageHasUseTheLast) {
  EXPECT_EQ(lang::countedText("move|moves", "ru", 5), "5 moves");
  EXPECT_EQ(lang::countedText("Züge", "de", 1), "1 Züge");
  EXPECT_EQ(lang::countedText("", "ru", 5), "5");
}

// The game's texts without widgets: the records list lines and the blank
// rule that both the loader and the name entry apply.
#include <gtest/gtest.h>

#include <string>

#include "game/blank.h"
#include "game/records.h"

// Test failures print texts readably.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

TEST(RecordLines, RankFillerNameAndCountWithoutEscaping) {
  struct Case {
    int index;
    QString name;
    std::int32_t count;
    QString line;
  } cases[] = {
      {0, QStringLiteral("Пусто"), 9999, QStringLiteral("1     Пусто - 9999")},
      {8, QStringLiteral("Ann"), 42, QStringLiteral("9     Ann - 42")},
      {9, QStringLiteral("Пусто"), 9999, QStringLiteral("10   Пусто - 9999")},
      {3, QStringLiteral("A - B"), 7, QStringLiteral("4     A - B - 7")},
      {1, QStringLiteral("  Bo  "), -3, QStringLiteral("2       Bo   - -3")},
      {2, QString(), 0, QStringLiteral("3      - 0")},
  };
  for (const Case& c : cases) EXPECT_EQ(recordLine(c.index, c.name, c.count), c.line) << c.line.toStdString();
}

TEST(BlankRule, OnlyBlanksSpacesAndControlCharactersAreBlank) {
  struct Case {
    QString name;
    bool blank;
  } cases[] = {
      {QString(), true},
      {QStringLiteral(" \t\r\n\x01\x1f"), true},
      {QStringLiteral("\u00a0\u3000"), true},
      {QStringLiteral("\x7f\u0085\u009f"), true},
      {QStringLiteral("\u2003\u2028\u202f"), true},
      {QString(QChar(0)), true},
      {QStringLiteral(" a "), false},
      {QStringLiteral("-"), false},
      {QStringLiteral("Ё"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isBlank(c.name), c.blank) << c.name.toStdString();
    // The loader judges the stored UTF-8 bytes by the same rule.
    EXPECT_EQ(isBlank(std::string_view(c.name.toStdString())), c.blank) << c.name.toStdString();
  }
}

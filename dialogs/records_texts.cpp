// The records list's line format and the blank-name rule.
#include "dialogs/records_texts.h"

#include <algorithm>

QString recordLine(int index, const QString& name, std::int32_t count) {
  const int rank = index + 1;
  // The filler keeps the names in one column: ranks 1 to 9 have one digit.
  const QString filler = rank < 10 ? QStringLiteral("     ") : QStringLiteral("   ");
  return QString::number(rank) + filler + name + QStringLiteral(" - ") + QString::number(count);
}

QStringList recordLines(const std::array<QString, 10>& names, const std::array<std::int32_t, 10>& counts) {
  QStringList lines;
  for (int i = 0; i < 10; ++i) lines << recordLine(i, names[std::size_t(i)], counts[std::size_t(i)]);
  return lines;
}

bool isBlankName(const QString& name) {
  // Unicode spaces (a no-break space among them) look as blank as ASCII ones.
  return std::all_of(name.begin(), name.end(),
                     [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

// The records list's line format.
#include "game/records.h"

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

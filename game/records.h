// The texts of the records table: the lines of the records list.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The list line of the entry at `index` (0 to 9): its rank, five spaces
// (three after rank 10), the name as it is, " - " and the move count.
QString recordLine(int index, const QString& name, std::int32_t count);

// The ten lines of the table, best first.
QStringList recordLines(const std::array<QString, 10>& names, const std::array<std::int32_t, 10>& counts);

// The fonts the windows ask for, by family and pixel size.
#pragma once

#include <QFont>
#include <QString>

inline const QString uiFamily = QStringLiteral("MS Sans Serif");
inline const QString tileFamily = QStringLiteral("Arial Narrow");
inline const QString logoFamily = QStringLiteral("Times New Roman");

// A font of `family` with a character height of `pixelSize` pixels. Where the
// family is missing, a metric-compatible face stands in (Liberation on Linux).
// The Windows program asks for the stand-in it ships (fonts/ beside the
// executable) in its place, so that it looks the same everywhere.
QFont pixelFont(const QString& family, int pixelSize, bool bold = false);
// The Liberation face that stands in for one of the families above.
QString standInFamily(const QString& family);

// Fonts by pixel size, with stand-ins for the Windows faces the layout names.
#include "frame/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {

void installSubstitutes() {
  static const bool done = [] {
    // Arial-width faces keep every caption inside its control; fontconfig
    // would otherwise pick a wider default face for a family it lacks.
    QFont::insertSubstitutions(
        uiFamily, {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont::insertSubstitutions(tileFamily,
                               {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(logoFamily, {QStringLiteral("Liberation Serif")});
    return true;
  }();
  (void)done;
}

// The Windows program carries the Liberation faces in fonts/ beside itself:
// Windows has no Arial Narrow of its own, its MS Sans Serif is a bitmap face
// that has no bold at these sizes, and Wine has neither. With them the
// windows look as they do on Linux.
bool shippedFontsAdded() {
#ifdef _WIN32
  static const bool added = [] {
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    bool any = false;
    for (const QString& name : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files))
      any = QFontDatabase::addApplicationFont(dir.filePath(name)) >= 0 || any;
    return any;
  }();
  return added;
#else
  return false;
#endif
}

#ifndef _WIN32
// The face that Qt would draw for `family`: the first of the family and its
// substitutes that is installed; empty when none is. Asked for alone, it is
// found at once, where a missing family first in the request costs a search
// of fontconfig's fallbacks for every style and script, about a
// millisecond of the start.
QString installedFace(const QString& family) {
  static QHash<QString, QString> faces;
  if (const auto known = faces.constFind(family); known != faces.constEnd()) return *known;
  const QStringList installed = QFontDatabase::families();
  QString face;
  // As installed: Qt keeps the substitutes in lower case.
  for (const QString& name : QStringList{family} + QFont::substitutes(family))
    if (const auto at =
            std::find_if(installed.begin(), installed.end(),
                         [&name](const QString& one) { return one.compare(name, Qt::CaseInsensitive) == 0; });
        at != installed.end()) {
      face = *at;
      break;
    }
  faces.insert(family, face);
  return face;
}
#endif

}  // namespace

QString standInFamily(const QString& family) {
  if (family == tileFamily) return QStringLiteral("Liberation Sans Narrow");
  if (family == logoFamily) return QStringLiteral("Liberation Serif");
  return QStringLiteral("Liberation Sans");
}

QFont pixelFont(const QString& family, int pixelSize, bool bold) {
  installSubstitutes();
  QFont font(family);
  // The shipped face alone: given a second family, or a family with
  // substitutes, Qt loads the first engine with a list of fallbacks and
  // builds that list by reading the names of every installed face, one GDI
  // font each: under Wine the largest part of building the main window.
  // With one family the list is made only when a character is missing from
  // the face.
  if (shippedFontsAdded()) font.setFamilies({standInFamily(family)});
#ifndef _WIN32
  if (const QString face = installedFace(family); !face.isEmpty()) font.setFamilies({face});
#endif
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

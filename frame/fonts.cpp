// Fonts by pixel size, with stand-ins for the Windows faces the layout names.
#include "frame/fonts.h"

#include <QStringList>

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

}  // namespace

QFont pixelFont(const QString& family, int pixelSize, bool bold) {
  installSubstitutes();
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// Loading and switching Qt's translations.
#include "frame/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

// Keeps at most one Qt translator installed through this file: a request matching the locale held
// here returns at once, any other drops the old translator and searches the folders anew.
struct Loaded {
  QString localeName;  // what was asked for last, resolved
  std::unique_ptr<QTranslator> translator;
};

Loaded& loaded() {
  static Loaded current;
  return current;
}

}  // namespace

bool useQtTranslations(const QString& locale) {
  const QLocale wanted = locale.isEmpty() ? QLocale::system() : QLocale(locale);
  Loaded& current = loaded();
  // Applying the same language again, as every Options window does, reads nothing.
  if (current.translator && current.localeName == wanted.name()) return true;
  if (current.translator) QCoreApplication::removeTranslator(current.translator.get());
  current.translator.reset();
  current.localeName.clear();

  auto translator = std::make_unique<QTranslator>();
  for (const QString& folder : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    // The application's own folder is tried first; load() also accepts less specific names, so
    // ru_RU can be met by qtbase_ru.
    if (!translator->load(wanted, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) continue;
    QCoreApplication::installTranslator(translator.get());
    // Qt does not own an installed translator, so it must live on here.
    current.translator = std::move(translator);
    current.localeName = wanted.name();
    return true;
  }
  // The old translator is already gone and the record empty, so the next call searches again.
  return false;
}

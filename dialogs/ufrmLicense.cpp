// The licence-agreement window and the agreement's text.
#include "dialogs/ufrmLicense.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "frame/bevelpanel.h"

namespace {

QString readResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// A hard-wrapped text as paragraphs the memo wraps to its own width.
QString unwrapped(const QString& text) {
  QStringList paragraphs = text.trimmed().split(QRegularExpression(QStringLiteral("\\n\\s*\\n")));
  for (QString& paragraph : paragraphs) paragraph = paragraph.simplified();
  return paragraphs.join(QStringLiteral("\n\n"));
}

}  // namespace

// The texts live in a resource of this static library, which nothing else
// references: it must be registered by hand.
static void registerLicenseTexts() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(license);
    return true;
  }();
  (void)registered;
}

QString licenseText() {
  registerLicenseTexts();
  return readResource(QStringLiteral(":/license/license_ru.txt")).trimmed() + QStringLiteral("\n\n") +
         unwrapped(readResource(QStringLiteral(":/license/LICENSE")));
}

TfrmLicense::TfrmLicense(QWidget* owner, GameData& data, DialogServices services)
    : FramedDialog(owner, data, std::move(services), QSize(371, 285), QStringLiteral("Лицензионное соглашение"), 346),
      Panel2(makePanel(frame().Panel, "Panel2", QRect(8, 32, 355, 245), BevelPanel::Bevel::Lowered)),
      memoLicense(makeInfoMemo(Panel2, "memoLicense", QRect(7, 7, 341, 231))) {
  setObjectName(QStringLiteral("frmLicense"));
  // The focus rests here; Tab goes on to the buttons.
  memoLicense->setFocus();
  memoLicense->setPlainText(licenseText());
  memoLicense->setAccessibleName(builtInText(lang::LicenseMemoName));
}

TextTargets TfrmLicense::textTargets() {
  TextTargets targets = frameTargets(frame());
  addNameTarget(targets, memoLicense);
  return targets;
}

void TfrmLicense::FormShow() { ApplyLanguage(data().LngNum); }

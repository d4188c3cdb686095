// The licence-agreement window and the agreement's text.
#include "dialogs/ufrmLicense.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QShowEvent>

#include "app/ufrmMain.h"
#include "app/window_texts.h"
#include "frame/bevelpanel.h"
#include "frame/fonts.h"
#include "lang/language.h"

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

QPlainTextEdit* makeInfoMemo(QWidget* parent, const char* name, QRect geometry) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QLatin1String(name));
  memo->setGeometry(geometry);
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setFont(pixelFont(uiFamily, 11));
  QPalette pal = memo->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, toQColor(clWhite));
    pal.setColor(group, QPalette::Text, toQColor(clBlack));
  }
  memo->setPalette(pal);
  return memo;
}

TfrmLicense::TfrmLicense(QWidget* owner)
    : FramedDialog(owner, QSize(371, 285), QStringLiteral("Лицензионное соглашение"), 346),
      Panel2(makePanel(frame().Panel, "Panel2", QRect(8, 32, 355, 245), BevelPanel::Bevel::Lowered)),
      memoLicense(makeInfoMemo(Panel2, "memoLicense", QRect(7, 7, 341, 231))) {
  setObjectName(QStringLiteral("frmLicense"));
  memoLicense->setPlainText(licenseText());
  connect(frame().btnClose, &QAbstractButton::clicked, this, &TfrmLicense::btnCloseClick);
}

void TfrmLicense::showEvent(QShowEvent* event) {
  FramedDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TfrmLicense::FormShow() { ApplyLanguage(frmMain->LngNum); }

void TfrmLicense::ApplyLanguage(int number) { applyWindowTexts(lang::LicenseKeys, number, frameTargets(frame())); }

void TfrmLicense::btnCloseClick() { close(); }

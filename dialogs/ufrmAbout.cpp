// The About window: layout, its texts, the mail link and the licence button.
#include "dialogs/ufrmAbout.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QUrl>
#include <algorithm>

#include "dialogs/ufrmLicense.h"
#include "frame/bevelpanel.h"
#include "frame/flatbutton.h"
#include "frame/fonts.h"

const QString ContactAddress = QStringLiteral(KVADRON_CONTACT_ADDRESS);

namespace {

const QString logo = QStringLiteral("Norvane");
const QString notice = QStringLiteral("© 2026 Norvane. Лицензия MIT.");

// A label at its place, widened to its text where the text needs more room.
QLabel* makeNamedLabel(QWidget* parent, const char* name, const QString& text, QRect geometry, const QFont& font,
                       TColor color) {
  QLabel* label = makeLabel(parent, name, text, geometry, font, color);
  label->resize(std::max(geometry.width(), label->fontMetrics().horizontalAdvance(text) + 1), geometry.height());
  return label;
}

QFont linkFont() {
  QFont font = pixelFont(uiFamily, 11);
  font.setUnderline(true);
  return font;
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* owner, GameData& data, DialogServices services)
    : FramedDialog(owner, data, std::move(services), QSize(236, 276), QStringLiteral("О программе"), 210),
      Label5(makeNamedLabel(frame().Panel, "Label5", logo, QRect(19, 28, 104, 31), pixelFont(logoFamily, 27, true),
                            colorRGB(180, 180, 180))),
      Label3(makeNamedLabel(frame().Panel, "Label3", logo, QRect(16, 30, 104, 31), pixelFont(logoFamily, 27, true),
                            colorRGB(0, 120, 240))),
      btnLicense(makeButton(frame().Panel, "btnLicense", QStringLiteral("Лицензия"),
                            QStringLiteral("Прочитать лицензионное соглашение"), QRect(146, 33, 73, 25))),
      Panel2(makePanel(frame().Panel, "Panel2", QRect(16, 64, 204, 151), BevelPanel::Bevel::Lowered)),
      memoAbout(makeInfoMemo(Panel2, "memoAbout", QRect(7, 9, 189, 134))),
      Bevel1(new QFrame(frame().Panel)),
      Label4(makeNamedLabel(frame().Panel, "Label4", notice, QRect(16, 228, 204, 13), pixelFont(uiFamily, 11),
                            clWindowText)),
      Label6(makeNamedLabel(frame().Panel, "Label6", QStringLiteral("E-mail:"), QRect(16, 248, 31, 13),
                            pixelFont(uiFamily, 11), clWindowText)),
      HuperLink(
          makeNamedLabel(frame().Panel, "HuperLink", ContactAddress, QRect(54, 248, 98, 13), linkFont(), clBlue)) {
  setObjectName(QStringLiteral("frmAbout"));
  // The focus rests here; Tab goes on to the buttons.
  memoAbout->setFocus();
  frame().Panel->setColor(clWhite);
  Panel2->setColor(clBtnFace);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setGeometry(16, 220, 204, 2);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  // The logo's pale copy and the line are drawn only for their look.
  frame().Panel->leaveUnread(Label5);
  frame().Panel->leaveUnread(Bevel1);
  HuperLink->setCursor(Qt::PointingHandCursor);
  HuperLink->installEventFilter(this);
  memoAbout->setAccessibleName(builtInText(lang::AboutMemoName));

  connect(btnLicense, &QAbstractButton::clicked, this, &TfrmAbout::btnLicenseClick);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == HuperLink && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && HuperLink->rect().contains(mouse->position().toPoint())) {
      HuperLinkClick();
      return true;
    }
  }
  return FramedDialog::eventFilter(watched, event);
}

void TfrmAbout::FormShow() { ApplyLanguage(data().LngNum); }

TextTargets TfrmAbout::textTargets() {
  TextTargets targets = frameTargets(frame());
  // The value becomes the memo's only line, shown from its start.
  targets["memoAbout"] = [this](const QString& text) { memoAbout->setPlainText(text); };
  addNameTarget(targets, memoAbout);
  addButtonTargets(targets, btnLicense);
  return targets;
}

void TfrmAbout::HuperLinkClick() {
  // Whether a mail program opens lies outside the program.
  QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + ContactAddress));
}

// The licence window stands over the main window, as this one does.
void TfrmAbout::btnLicenseClick() { showModal<TfrmLicense>(parentWidget(), data(), services()); }

// The name-entry window: layout, texts, and the refusal of a blank name.
#include "dialogs/ufrmInput.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <utility>

#include "frame/fonts.h"
#include "frame/line_edit_accessible.h"
#include "frame/text_fill.h"
#include "game/blank.h"

QString ErrText;
QString ErrCaption;

namespace {

QLineEdit* makeNameEdit(QWidget* parent) {
  installLineEditAccessible();
  auto* edit = new QLineEdit(QStringLiteral("Игрок"), parent);
  edit->setObjectName(QStringLiteral("UserNameText"));
  edit->setGeometry(16, 57, 234, 19);
  edit->setFrame(false);
  edit->setAccessibleName(builtInText(lang::NameEditName));
  return edit;
}

}  // namespace

TfrmInput::TfrmInput(QWidget* owner, GameData& data, DialogServices services)
    : FramedDialog(owner, data, std::move(services), QSize(408, 120), QStringLiteral("Поздравляю!"), 382),
      btnClose(frame().btnClose),
      Label4(makeLabel(frame().Panel, "Label4", QStringLiteral("Ваш результат занесен в таблицу рекордов"),
                       QRect(16, 35, 233, 13), pixelFont(uiFamily, 11), clCaptionBlue)),
      UserNameText(makeNameEdit(frame().Panel)),
      Panel2(makePanel(frame().Panel, "Panel2", QRect(266, 35, 129, 41), BevelPanel::Bevel::Lowered)),
      Label3(makeLabel(Panel2, "Label3", QStringLiteral("Количество ходов"), QRect(8, 4, 113, 13),
                       pixelFont(uiFamily, 11, true), clCaptionBlue, Qt::AlignHCenter | Qt::AlignTop)),
      lblXod(makeLabel(Panel2, "lblXod", QStringLiteral("0"), QRect(8, 21, 113, 13), pixelFont(uiFamily, 11, true),
                       clWindowText, Qt::AlignHCenter | Qt::AlignTop)),
      cmdClose(makeButton(frame().Panel, "cmdClose", QStringLiteral("&Закрыть"), QStringLiteral("Закрыть"),
                          QRect(322, 85, 73, 25))) {
  setObjectName(QStringLiteral("frmInput"));
  btnClose->setEnabled(false);
  UserNameText->setFocus();
  UserNameText->installEventFilter(this);
  connect(cmdClose, &QAbstractButton::clicked, this, &TfrmInput::cmdCloseClick);
}

TextTargets TfrmInput::textTargets() {
  TextTargets targets = frameTargets(frame());
  addButtonTargets(targets, cmdClose);
  targets["Label3"] = setsText(Label3);
  targets["Label4"] = setsText(Label4);
  targets["UserNameText"] = [this](const QString& text) { UserNameText->setText(text); };
  targets["ErrText"] = [](const QString& text) { ErrText = text; };
  targets["ErrCaption"] = [](const QString& text) { ErrCaption = text; };
  addNameTarget(targets, UserNameText);
  return targets;
}

void TfrmInput::setSolvedText(const QString& text) { solved_ = text; }

void TfrmInput::FormShow() {
  ApplyLanguage(data().LngNum);
  // A screen reader reads the window's title and label, then the edit it
  // comes to: the solve is said there, once, before the edit's own label.
  // A reader that takes the last key for its own reads no more of the
  // window than that.
  editName_ = UserNameText->accessibleName();
  if (!solved_.isEmpty()) UserNameText->setAccessibleName(sentences(solved_, editName_));
  // Typing replaces the offered name rather than adding to it: selected
  // once the window is active, so that a screen reader hears the selection
  // after the window's title, not before it.
  selectOnFocus_ = true;
  if (isActiveWindow())
    QMetaObject::invokeMethod(
        this, [this] { selectOffered(); }, Qt::QueuedConnection);
}

bool TfrmInput::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && selectOnFocus_)
    QMetaObject::invokeMethod(
        this, [this] { selectOffered(); }, Qt::QueuedConnection);
  return FramedDialog::event(event);
}

void TfrmInput::selectOffered() {
  if (!std::exchange(selectOnFocus_, false) || UserNameText->isModified()) return;
  // The cursor at the start, the whole name selected from it.
  UserNameText->setSelection(int(UserNameText->text().size()), -int(UserNameText->text().size()));
}

void TfrmInput::cmdCloseClick() {
  if (refuseBlankName()) return;
  close();
}

void TfrmInput::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    cmdCloseClick();
    return;
  }
  FramedDialog::keyPressEvent(event);
}

bool TfrmInput::eventFilter(QObject* watched, QEvent* event) {
  // Said once: coming back to the edit, a reader hears its own label.
  if (watched == UserNameText && event->type() == QEvent::FocusOut && !editName_.isEmpty())
    UserNameText->setAccessibleName(editName_);
  if (watched == UserNameText && event->type() == QEvent::KeyPress) {
    // The accelerators have had the key by now. Alt with Ctrl is AltGr on
    // Windows, which types characters of its own.
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (mods.testFlag(Qt::AltModifier) && !mods.testFlag(Qt::ControlModifier) && !key->text().isEmpty()) return true;
  }
  return FramedDialog::eventFilter(watched, event);
}

void TfrmInput::done(int result) {
  if (refuseBlankName()) return;
  FormClose();
  FramedDialog::done(result);
}

void TfrmInput::FormClose() { PlayerName = UserNameText->text(); }

bool TfrmInput::refuseBlankName() {
  if (!isBlank(UserNameText->text())) return false;
  QMessageBox box(QMessageBox::Critical, ErrCaption, ErrText, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("ErrBox"));
  box.setTextFormat(Qt::PlainText);
  // For an empty title the platform would show the program's name; a lone
  // zero-width space keeps the caption as empty as the language left it.
  box.setWindowTitle(ErrCaption.isEmpty() ? QString(QChar(0x200B)) : ErrCaption);
  box.exec();
  return true;
}

// The dialog base.
#include "dialogs/framed_dialog.h"

#include <QKeyEvent>
#include <QShowEvent>

FramedDialog::FramedDialog(QWidget* owner, GameData& data, DialogServices services, QSize clientSize,
                           const QString& title, int closeLeft)
    : QDialog(owner),
      frame_(new FormFrame(this, clientSize, title, closeLeft)),
      data_(data),
      services_(std::move(services)) {
  connect(frame_->btnClose, &QAbstractButton::clicked, this, &QWidget::close);
}

bool FramedDialog::ApplyLanguage(int number) {
  return applyWindowTexts(services_.languageFile, keyTable(), number, textTargets());
}

void FramedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show is the desktop's (a restore), not the program's.
  if (!event->spontaneous()) FormShow();
}

void FramedDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                     (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (event->key() == Qt::Key_Escape || enter) {
    // As the close button does; where that is disabled (the name entry),
    // Escape does nothing either.
    if (frame_->btnClose->isEnabled()) frame_->btnClose->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

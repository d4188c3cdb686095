// The dialog base.
#include "dialogs/framed_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <QWindow>

#include "frame/modal_focus.h"

FramedDialog::FramedDialog(QWidget* owner, GameData& data, DialogServices services, QSize clientSize,
                           const QString& title, int closeLeft)
    : QDialog(owner),
      frame_(new FormFrame(this, clientSize, title, closeLeft)),
      data_(data),
      services_(std::move(services)) {
  connect(frame_->btnClose, &QAbstractButton::clicked, this, &QWidget::close);
  keepFocusWithModalWindow();
}

bool FramedDialog::ApplyLanguage(int number) {
  return applyWindowTexts(services_.languageFile, keyTable(), number, textTargets());
}

void FramedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Above the window that opened it: a dialog opened from another (the
  // licence from About) stays above that one, not only above its owner, on
  // a desktop that keeps a window above its transient parent (Wayland's).
  // The show event comes before the desktop is told of the window.
  if (!event->spontaneous() && windowHandle()) {
    QWidget* opener = QApplication::activeModalWidget();
    if (!opener || opener == this) opener = parentWidget();
    if (opener && opener->window()->windowHandle())
      windowHandle()->setTransientParent(opener->window()->windowHandle());
  }
  // A spontaneous show is the desktop's (a restore), not the program's.
  if (event->spontaneous()) return;
  building_.emplace(this);
  FormShow();
}

void FramedDialog::hideEvent(QHideEvent* event) {
  building_.reset();
  QDialog::hideEvent(event);
}

bool FramedDialog::event(QEvent* event) {
  // The window's activation comes before its focus, which a reader follows.
  if (event->type() == QEvent::WindowActivate) building_.reset();
  return QDialog::event(event);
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

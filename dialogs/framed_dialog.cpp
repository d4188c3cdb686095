// The dialog base.
#include "dialogs/framed_dialog.h"

#include <QKeyEvent>

FramedDialog::FramedDialog(QWidget* owner, QSize clientSize, const QString& title, int closeLeft)
    : QDialog(owner), frame_(new FormFrame(this, clientSize, title, closeLeft)) {
  setWindowTitle(title);
}

void FramedDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The base of every dialog: a modal QDialog wearing the shared frame.
#pragma once

#include <QDialog>
#include <QPointer>
#include <utility>

#include "frame/formframe.h"

class FramedDialog : public QDialog {
  Q_OBJECT

 public:
  // `owner` is the main window: the dialog stays above it and has no
  // taskbar entry of its own.
  FramedDialog(QWidget* owner, QSize clientSize, const QString& title, int closeLeft);

  FormFrame& frame() { return *frame_; }

 protected:
  // Escape closes no dialog: each closes by its own buttons.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  FormFrame* const frame_;
};

// Creates a dialog, runs it modally and destroys it as soon as the run returns.
template <class Dialog, class... Args>
void showModal(Args&&... args) {
  QPointer<Dialog> dialog = new Dialog(std::forward<Args>(args)...);
  dialog->exec();
  delete dialog;  // QPointer: null if something already destroyed it
}

// TfrmLicense: the licence-agreement window, opened from the About window.
#pragma once

#include <QRect>
#include <QString>

#include "dialogs/framed_dialog.h"

class BevelPanel;
class QPlainTextEdit;

class TfrmLicense : public FramedDialog {
  Q_OBJECT

 public:
  explicit TfrmLicense(QWidget* owner);

  BevelPanel* const Panel2;
  QPlainTextEdit* const memoLicense;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void ApplyLanguage(int number);
  void btnCloseClick();
};

// The agreement the window shows: the terms in Russian, which name the
// English text as the one in force, then that English text (the LICENSE
// file), its paragraphs unwrapped for the memo. No language replaces it.
QString licenseText();

// A memo of the information windows: read-only, white, black 11-pixel text,
// word wrap, a vertical scroll bar, no frame.
QPlainTextEdit* makeInfoMemo(QWidget* parent, const char* name, QRect geometry);

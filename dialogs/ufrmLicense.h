// TfrmLicense: the licence-agreement window, opened from the About window.
#pragma once

#include <QString>

#include "dialogs/framed_dialog.h"

class BevelPanel;
class QPlainTextEdit;

class TfrmLicense : public FramedDialog {
  Q_OBJECT

 public:
  TfrmLicense(QWidget* owner, GameData& data, DialogServices services);

  std::span<const lang::KeyBinding> keyTable() const override { return lang::LicenseKeys; }
  TextTargets textTargets() override;

  BevelPanel* const Panel2;
  QPlainTextEdit* const memoLicense;

 private:
  void FormShow() override;
};

// The agreement the window shows: the terms in Russian, which name the
// English text as the one in force, then that English text (the LICENSE
// file), its paragraphs unwrapped for the memo. No language replaces it.
QString licenseText();

// TfrmAbout: the About window — the maker's logo, a text from the language
// file, the notice line, the contact link and the way to the licence.
#pragma once

#include <QString>

#include "dialogs/framed_dialog.h"

class BevelPanel;
class FlatButton;
class QFrame;
class QLabel;
class QPlainTextEdit;

// The author's e-mail address: the link's caption and its mailto: target.
// It is set when the program is built (KVADRON_CONTACT_ADDRESS).
extern const QString ContactAddress;

class TfrmAbout : public FramedDialog {
  Q_OBJECT

 public:
  TfrmAbout(QWidget* owner, GameData& data, DialogServices services);

  std::span<const lang::KeyBinding> keyTable() const override { return lang::AboutKeys; }
  TextTargets textTargets() override;

  QLabel* const Label5;  // the logo's grey copy, drawn below
  QLabel* const Label3;  // the blue logo
  FlatButton* const btnLicense;
  BevelPanel* const Panel2;
  QPlainTextEdit* const memoAbout;
  QFrame* const Bevel1;
  QLabel* const Label4;  // the notice line
  QLabel* const Label6;
  QLabel* const HuperLink;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow() override;
  void HuperLinkClick();
  void btnLicenseClick();
};

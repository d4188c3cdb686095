// TfrmInput: the name-entry window that congratulates the player on a
// record and asks for the name to enter with it.
#pragma once

#include <QString>

#include "dialogs/framed_dialog.h"
#include "frame/bevelpanel.h"
#include "frame/flatbutton.h"

class QLabel;
class QLineEdit;

// The text and caption of the empty-name error box. The window's language
// loader sets them; they outlive the window and keep the last loaded values.
extern QString ErrText;
extern QString ErrCaption;

class TfrmInput : public FramedDialog {
  Q_OBJECT

 public:
  TfrmInput(QWidget* owner, GameData& data, DialogServices services);

  std::span<const lang::KeyBinding> keyTable() const override { return lang::InputKeys; }
  TextTargets textTargets() override;

  // The name as typed, blanks kept; filled when the window closes.
  QString PlayerName;

  FlatButton* const btnClose;  // disabled: the strip cannot close this window
  QLabel* const Label4;
  QLineEdit* const UserNameText;
  BevelPanel* const Panel2;
  QLabel* const Label3;
  QLabel* const lblXod;  // the caller puts the move count here
  FlatButton* const cmdClose;

  // What the solve was ("Solved in 7 moves"): a screen reader says it
  // after the window's title, before the edit's label.
  void setSolvedText(const QString& text);

  // Ends the modal run unless the name is blank: every way of closing the
  // window (its button, a close request from the window manager) ends here.
  void done(int result) override;

 protected:
  // Enter and keypad Enter act as cmdClose.
  void keyPressEvent(QKeyEvent* event) override;
  // The offered name is selected once the window is active.
  bool event(QEvent* event) override;
  // Keeps an Alt+letter that pressed no button out of the name.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow() override;
  void selectOffered();
  void cmdCloseClick();
  void FormClose();
  // Shows the empty-name error and returns true when the name is blank.
  bool refuseBlankName();

  QString solved_;    // what the solve was, for a screen reader
  QString editName_;  // the edit's own name, which the solve goes before once
  bool selectOnFocus_ = false;
};

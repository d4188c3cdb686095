// TfrmRecords: the records window, which lists the ten best results and can
// reset the table.
#pragma once

#include "dialogs/framed_dialog.h"
#include "frame/bevelpanel.h"
#include "frame/flatbutton.h"

class QListWidget;

class TfrmRecords : public FramedDialog {
  Q_OBJECT

 public:
  TfrmRecords(QWidget* owner, GameData& data, DialogServices services);

  std::span<const lang::KeyBinding> keyTable() const override { return lang::RecordsKeys; }
  TextTargets textTargets() override;

  FlatButton* const btnClose;
  QListWidget* const lstRecords;
  BevelPanel* const Panel2;
  FlatButton* const btnReset;
  FlatButton* const SpBtClose;

 private:
  void FormShow() override;
  void btnResetClick();
  void btnCloseClick();
  // Lists the records table and selects the first line.
  void listRecords();
};

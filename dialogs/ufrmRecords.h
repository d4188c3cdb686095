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
  explicit TfrmRecords(QWidget* owner);

  FlatButton* const btnClose;
  QListWidget* const lstRecords;
  BevelPanel* const Panel2;
  FlatButton* const btnReset;
  FlatButton* const SpBtClose;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void btnResetClick();
  void btnCloseClick();
  // Lists the main window's table and selects the first line.
  void listRecords();
};

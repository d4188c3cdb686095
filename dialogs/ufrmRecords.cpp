// The records window: the list of the table, its reset, and the texts.
#include "dialogs/ufrmRecords.h"

#include <QListWidget>

#include "frame/fonts.h"
#include "frame/list_focus.h"
#include "frame/text_fill.h"
#include "game/records.h"

namespace {

constexpr int lineHeight = 13;

QListWidget* makeList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QStringLiteral("lstRecords"));
  list->setAccessibleName(builtInText(lang::RecordsListName));
  list->setGeometry(13, 38, 209, 179);
  list->setFrameShape(QFrame::NoFrame);
  list->setFont(pixelFont(uiFamily, 11));
  list->setUniformItemSizes(true);
  list->setTextElideMode(Qt::ElideNone);
  return list;
}

}  // namespace

TfrmRecords::TfrmRecords(QWidget* owner, GameData& data, DialogServices services)
    : FramedDialog(owner, data, std::move(services), QSize(236, 276), QStringLiteral("Рекорды"), 210),
      btnClose(frame().btnClose),
      lstRecords(makeList(frame().Panel)),
      Panel2(makePanel(frame().Panel, "Panel2", QRect(13, 232, 209, 33), BevelPanel::Bevel::Lowered)),
      btnReset(makeButton(Panel2, "btnReset", QStringLiteral("&Очистить"), QStringLiteral("Очистить список"),
                          QRect(8, 4, 81, 25))),
      SpBtClose(makeButton(Panel2, "SpBtClose", QStringLiteral("&Закрыть"), QStringLiteral("Закрыть"),
                           QRect(120, 4, 81, 25))) {
  setObjectName(QStringLiteral("frmRecords"));
  // The Close button below is the one Tab reaches: two of one name would
  // leave a screen reader's player guessing which is which.
  btnClose->setFocusPolicy(Qt::NoFocus);
  lstRecords->setFocus();
  tellCurrentLineOnFocus(lstRecords);
  connect(btnReset, &QAbstractButton::clicked, this, &TfrmRecords::btnResetClick);
  connect(SpBtClose, &QAbstractButton::clicked, this, &TfrmRecords::btnCloseClick);
}

TextTargets TfrmRecords::textTargets() {
  TextTargets targets = frameTargets(frame());
  addButtonTargets(targets, SpBtClose);
  addButtonTargets(targets, btnReset);
  addNameTarget(targets, lstRecords);
  return targets;
}

void TfrmRecords::FormShow() {
  listRecords();
  ApplyLanguage(data().LngNum);
}

void TfrmRecords::btnResetClick() {
  // No confirmation; the table reaches the store when the main window closes.
  data().RecordUser.fill(EmptyRecordName);
  data().RecordNum.fill(EmptyRecordCount);
  listRecords();
}

void TfrmRecords::btnCloseClick() { close(); }

void TfrmRecords::listRecords() {
  lstRecords->clear();
  // QListWidget rows are plain text: a name is never read as markup.
  for (const QString& line : recordLines(data().RecordUser, data().RecordNum)) {
    auto* item = new QListWidgetItem(line, lstRecords);
    item->setSizeHint(QSize(lstRecords->width(), lineHeight));
    // Read as shown, without the dash a screen reader would name aloud.
    item->setData(Qt::AccessibleTextRole, speakable(line));
  }
  lstRecords->setCurrentRow(0);
}

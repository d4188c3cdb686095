// The main window's controls as the player sees them: cursors, fonts,
// places, and the sixteen tiles of the board.
#include <initializer_list>
#include <utility>

#include "app/ufrmMain.h"
#include "frame/fonts.h"
#include "frame/hints.h"
#include "game/rules.h"
#include "lang/language.h"

void TfrmMain::layOut() {
  btnHelp->raise();
  btnMin->raise();
  // A screen reader reads the strip's buttons together, as they stand; the
  // legend is read as the counter's label.
  frame_->Panel->setReadingOrder({frame_->Label2, btnHelp, btnMin, btnClose});
  frame_->Panel->leaveUnread(Label3);
  lblXod->setAccessibleLabel(Label3);
  Panel17->setCursor(Qt::PointingHandCursor);
  ParentPanel->setCursor(Qt::PointingHandCursor);
  lblXod->setFont(pixelFont(uiFamily, 11, true));
  setHint(lblXod, QStringLiteral("Количество сделанных ходов"));
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setGeometry(8, 343, 244, 18);
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);
  ProgressBar->setAccessibleName(builtInText(lang::ShuffleBarName));
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setGeometry(2, 365, 255, 20);
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setEmptyName(builtInText(lang::StatusBarName));

  const QFont tileFont = pixelFont(tileFamily, 21, true);
  for (int n = 1; n <= 16; ++n) {
    const rules::Cell cell = rules::cellAt(n - 1, TileStep);
    auto* tile = makePanel(ParentPanel, "", QRect(cell.left, cell.top, 57, 57), BevelPanel::Bevel::Raised);
    tile->setObjectName(QStringLiteral("Panel%1").arg(n));
    tile->setCaption(QString::number(n));
    tile->setFont(tileFont);
    tile->setCursor(Qt::PointingHandCursor);
    tiles_[std::size_t(n - 1)] = tile;
    if (n < 16) connect(tile, &BevelPanel::clicked, this, [this, tile] { Panel1Click(tile); });
  }
  tile(16)->hide();

  // Tab goes as the window reads: the strip's buttons, the button bar, the board.
  QWidget* previous = btnHelp;
  for (QWidget* next : std::initializer_list<QWidget*>{btnMin, btnClose, btnNew, btnRecords, btnOptions, ParentPanel})
    setTabOrder(std::exchange(previous, next), next);
}

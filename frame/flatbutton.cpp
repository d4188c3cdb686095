// The shared flat button.
#include "frame/flatbutton.h"

#include "frame/colors.h"
#include "frame/fonts.h"

FlatButton::FlatButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setCursor(Qt::PointingHandCursor);
  setFont(pixelFont(uiFamily, 11, true));
  QPalette pal = palette();
  pal.setColor(QPalette::Active, QPalette::ButtonText, toQColor(clCaptionBlue));
  pal.setColor(QPalette::Inactive, QPalette::ButtonText, toQColor(clCaptionBlue));
  setPalette(pal);
}

void FlatButton::setCaption(const QString& caption) {
  setText(caption);
  // setText makes a Qt mnemonic; the windows' accelerator rules replace it.
  setShortcut(QKeySequence());
}

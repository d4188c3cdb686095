// The system colour-choice dialog.
#include "dialogs/color_choice.h"

#include <QColorDialog>

QColor chooseSystemColor(const QColor& initial, QWidget* parent) {
  // Qt's own dialog, not the desktop's (GTK's under a GTK theme): it takes
  // the program's light palette and speaks the game's language.
  return QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
}

// The system colour-choice dialog.
#include "dialogs/color_choice.h"

#include <QColorDialog>

QColor chooseSystemColor(const QColor& initial, QWidget* parent) { return QColorDialog::getColor(initial, parent); }

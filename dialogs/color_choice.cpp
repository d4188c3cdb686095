// The system colour-choice dialog.
#include "color_choice.h"

#include <QColorDialog>

QColor chooseSystemColor(const QColor& initial, QWidget* parent) { return QColorDialog::getColor(initial, parent); }

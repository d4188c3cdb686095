// The colour-choice dialog the Options window opens: the system's own, or
// whatever a test answers in its place.
#pragma once

#include <QColor>
#include <functional>

class QWidget;

// Asks for a colour, starting from `initial`, modal over `parent`; returns an
// invalid colour when the player cancels.
using ColorChooser = std::function<QColor(const QColor& initial, QWidget* parent)>;

// The colour-choice dialog (QColorDialog, Qt's own on every desktop).
QColor chooseSystemColor(const QColor& initial, QWidget* parent);

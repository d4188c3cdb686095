// Painting of the rectangle shape.
#include "frame/rectshape.h"

#include <QPainter>

// Paints a widget as two nested fills, the pen colour over the whole area and then the brush
// colour inside a one-pixel rim; setting either colour schedules a repaint.
RectShape::RectShape(QWidget* parent) : QWidget(parent) {}

void RectShape::setBrushColor(TColor color) {
  brush_ = color;
  update();
}

void RectShape::setPenColor(TColor color) {
  pen_ = color;
  update();
}

void RectShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), toQColor(pen_));
  p.fillRect(rect().adjusted(1, 1, -1, -1), toQColor(brush_));
}

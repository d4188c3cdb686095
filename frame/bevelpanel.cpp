// Painting of the bevelled panel: outer bevel, border, inner bevel, face, caption.
#include "bevelpanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Draws `width` one-pixel rings inside `rect`, light above-left and dark
// below-right (or the other way round for a lowered bevel), and shrinks it.
void frame3D(QPainter& p, QRect& rect, const QColor& topLeft, const QColor& bottomRight, int width) {
  for (int i = 0; i < width; ++i) {
    p.setPen(topLeft);
    p.drawLine(rect.topLeft(), rect.topRight());
    p.drawLine(rect.topLeft(), rect.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    p.drawLine(rect.topRight(), rect.bottomRight());
    rect.adjust(1, 1, -1, -1);
  }
}

void drawBevel(QPainter& p, QRect& rect, BevelPanel::Bevel bevel, int width, const QPalette& palette) {
  if (bevel == BevelPanel::Bevel::None) return;
  const QColor light = toQColor(clBtnHighlight, palette);
  const QColor dark = toQColor(clBtnShadow, palette);
  if (bevel == BevelPanel::Bevel::Raised)
    frame3D(p, rect, light, dark, width);
  else
    frame3D(p, rect, dark, light, width);
}

}  // namespace

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {}

void BevelPanel::setBevels(Bevel outer, Bevel inner, int bevelWidth, int borderWidth) {
  outer_ = outer;
  inner_ = inner;
  bevelWidth_ = bevelWidth;
  borderWidth_ = borderWidth;
  update();
}

void BevelPanel::setColor(TColor color) {
  color_ = color;
  update();
}

void BevelPanel::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void BevelPanel::setCaptionColor(TColor color) {
  captionColor_ = color;
  update();
}

void BevelPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QColor face = toQColor(color_, pal);
  QRect rect = this->rect();
  drawBevel(p, rect, outer_, bevelWidth_, pal);
  frame3D(p, rect, face, face, borderWidth_);
  drawBevel(p, rect, inner_, bevelWidth_, pal);
  p.fillRect(rect, face);
  if (!caption_.isEmpty()) {
    p.setFont(font());
    p.setPen(toQColor(captionColor_, pal));
    p.drawText(this->rect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
  }
}

void BevelPanel::mousePressEvent(QMouseEvent* event) {
  // Accepting the press keeps the release here, where the click is decided.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void BevelPanel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit clicked();
}

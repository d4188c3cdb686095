// Painting of the bevelled panel: outer bevel, border, inner bevel, face, caption.
#include "frame/bevelpanel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include "frame/announce.h"

namespace {

// Draws `width` one-pixel rings inside `rect`, light above-left and dark
// below-right (or the other way round for a lowered bevel), and shrinks it.
// Filled strips, not lines, so that at a fractional display scale the rings
// still meet without gaps.
void frame3D(QPainter& p, QRect& rect, const QColor& topLeft, const QColor& bottomRight, int width) {
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    p.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    p.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    p.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    p.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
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

// The screen reader's view of a panel: its role, its caption as its value,
// and a press action for a panel that is clicked (a tile).
class BevelPanelAccessible : public QAccessibleWidget {
 public:
  explicit BevelPanelAccessible(BevelPanel* panel) : QAccessibleWidget(panel, panel->accessibleRole()) {}

  // The role is asked each time: the interface may be made before the panel's role is set.
  QAccessible::Role role() const override { return panel()->accessibleRole(); }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return panel()->caption();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return panel()->accessibleRole() == QAccessible::Button ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& action) override {
    if (action == pressAction() && panel()->accessibleRole() == QAccessible::Button) emit panel()->clicked();
  }

 private:
  BevelPanel* panel() const { return static_cast<BevelPanel*>(widget()); }
};

QAccessibleInterface* bevelPanelInterface(const QString&, QObject* object) {
  auto* panel = qobject_cast<BevelPanel*>(object);
  return panel ? new BevelPanelAccessible(panel) : nullptr;
}

}  // namespace

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {
  static const bool factoryInstalled = (QAccessible::installFactory(bevelPanelInterface), true);
  (void)factoryInstalled;
}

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
  if (caption == caption_) return;
  caption_ = caption;
  update();
  QAccessibleValueChangeEvent changed(this, caption_);
  announce(changed);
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

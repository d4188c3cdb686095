// Painting of the bevelled panel: outer bevel, border, inner bevel, face, caption.
#include "frame/bevelpanel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <cstdint>
#include <limits>

#include "frame/accessible_factory.h"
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

void drawBevel(QPainter& p, QRect& rect, BevelPanel::Bevel bevel, int width) {
  if (bevel == BevelPanel::Bevel::None) return;
  const QColor light = toQColor(clBtnHighlight);
  const QColor dark = toQColor(clBtnShadow);
  if (bevel == BevelPanel::Bevel::Raised)
    frame3D(p, rect, light, dark, width);
  else
    frame3D(p, rect, dark, light, width);
}

// The screen reader's view of a panel: its role, and for a value box
// (static text) its caption as its value, a number where it is one.
class BevelPanelAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit BevelPanelAccessible(BevelPanel* panel) : QAccessibleWidget(panel, panel->accessibleRole()) {}

  // The role is asked each time: the interface may be made before the panel's role is set.
  QAccessible::Role role() const override { return panel()->accessibleRole(); }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return panel()->caption();
    return QAccessibleWidget::text(t);
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface && isValueBox()) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  // Hit tests go through these too: an unread child is found nowhere.
  int childCount() const override { return int(panel()->readChildren().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = panel()->readChildren();
    return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child ? int(panel()->readChildren().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
  }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    auto found = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Label) && panel()->accessibleLabel())
      found.append({QAccessible::queryAccessibleInterface(panel()->accessibleLabel()), QAccessible::Label});
    return found;
  }

  QVariant currentValue() const override { return panel()->caption().toDouble(); }
  void setCurrentValue(const QVariant&) override {}  // shown, never set from outside
  // A value box shows a count.
  QVariant maximumValue() const override { return double(std::numeric_limits<std::int32_t>::max()); }
  QVariant minimumValue() const override { return 0.0; }
  QVariant minimumStepSize() const override { return 1.0; }

 private:
  BevelPanel* panel() const { return static_cast<BevelPanel*>(widget()); }
  bool isValueBox() const { return panel()->accessibleRole() == QAccessible::StaticText; }
};

QAccessibleInterface* bevelPanelInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("BevelPanel")) return nullptr;
  auto* panel = qobject_cast<BevelPanel*>(object);
  return panel ? new BevelPanelAccessible(panel) : nullptr;
}

}  // namespace

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {
  installAccessibleFactory(bevelPanelInterface);
}

void BevelPanel::setBevels(Bevel outer, Bevel inner, int bevelWidth, int borderWidth) {
  outer_ = outer;
  inner_ = inner;
  bevelWidth_ = bevelWidth;
  borderWidth_ = borderWidth;
  update();
}

void BevelPanel::setReadingOrder(const QList<QWidget*>& first) {
  readingOrder_.clear();
  for (QWidget* child : first) readingOrder_.append(child);
}

void BevelPanel::leaveUnread(QWidget* child) { unread_.append(child); }

QList<QWidget*> BevelPanel::readChildren() const {
  QList<QWidget*> read;
  const auto isRead = [this, &read](QWidget* w) {
    return w && w->parentWidget() == this && !w->isWindow() && !unread_.contains(w) && !read.contains(w);
  };
  for (const QPointer<QWidget>& w : readingOrder_)
    if (isRead(w)) read.append(w);
  for (QObject* child : children())
    if (auto* w = qobject_cast<QWidget*>(child); isRead(w)) read.append(w);
  return read;
}

void BevelPanel::setColor(TColor color) {
  color_ = color;
  update();
}

void BevelPanel::setCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
  // A value box's value is its number. UI Automation reads a text value as
  // a notification, which a reader speaks at once: the count would be said
  // on its own after every move, beside the move that tells it.
  QAccessibleValueChangeEvent changed(
      this, accessibleRole() == QAccessible::StaticText ? QVariant(caption_.toDouble()) : QVariant(caption_));
  announce(changed);
}

void BevelPanel::setCaptionColor(TColor color) {
  captionColor_ = color;
  update();
}

void BevelPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor face = toQColor(color_);
  QRect rect = this->rect();
  drawBevel(p, rect, outer_, bevelWidth_);
  frame3D(p, rect, face, face, borderWidth_);
  drawBevel(p, rect, inner_, bevelWidth_);
  p.fillRect(rect, face);
  if (!caption_.isEmpty()) {
    p.setFont(font());
    p.setPen(toQColor(captionColor_));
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

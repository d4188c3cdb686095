// A panel with raised or lowered outer and inner bevels and an optional
// centred caption; it is the frame panel, the board, the tiles and the value boxes.
#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "frame/colors.h"

class BevelPanel : public QWidget {
  Q_OBJECT

 public:
  enum class Bevel { None, Raised, Lowered };

  explicit BevelPanel(QWidget* parent = nullptr);

  void setBevels(Bevel outer, Bevel inner = Bevel::None, int bevelWidth = 1, int borderWidth = 0);
  Bevel bevelOuter() const { return outer_; }
  Bevel bevelInner() const { return inner_; }
  int bevelWidth() const { return bevelWidth_; }
  int borderWidth() const { return borderWidth_; }

  // Face colour; a system colour shows its classic value.
  void setColor(TColor color);
  TColor color() const { return color_; }

  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  void setCaptionColor(TColor color);
  TColor captionColor() const { return captionColor_; }

  // What a screen reader takes the panel for: a value box (static text)
  // shows its caption as its value.
  void setAccessibleRole(QAccessible::Role role) { role_ = role; }
  QAccessible::Role accessibleRole() const { return role_; }

  // The children a screen reader finds in the panel, in the order it reads
  // them: those of `first`, in that order, then the others in their
  // stacking order. A child left unread is no part of it: one drawn only for its
  // look (a shadow, a line), or a legend that is another control's label.
  void setReadingOrder(const QList<QWidget*>& first);
  void leaveUnread(QWidget* child);
  QList<QWidget*> readChildren() const;
  // The text that labels this panel for a screen reader (a value box's legend).
  void setAccessibleLabel(QWidget* label) { label_ = label; }
  QWidget* accessibleLabel() const { return label_; }

 signals:
  // A left-button press and release inside the panel, as a click.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Bevel outer_ = Bevel::Raised;
  Bevel inner_ = Bevel::None;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TColor color_ = clBtnFace;
  QString caption_;
  TColor captionColor_ = clWindowText;
  bool pressed_ = false;
  QAccessible::Role role_ = QAccessible::Pane;
  QList<QPointer<QWidget>> readingOrder_;
  QList<QPointer<QWidget>> unread_;
  QPointer<QWidget> label_;
};

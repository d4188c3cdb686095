// The one button look of the program: a flat speed button, bold 11-pixel
// blue caption, hand cursor, '&' marking its accelerator. Tab reaches it; it
// looks focused only while the keyboard cues are shown (frame/focus_cues.h).
#pragma once

#include <QToolButton>

class FlatButton : public QToolButton {
  Q_OBJECT

 public:
  explicit FlatButton(QWidget* parent = nullptr);

  // Sets the caption; "&x" marks x as the accelerator and is shown underlined.
  // The accelerator is pressed by the window's key handling, not by a Qt shortcut.
  void setCaption(const QString& caption);
  QString caption() const { return text(); }

 protected:
  void initStyleOption(QStyleOptionToolButton* option) const override;
  void paintEvent(QPaintEvent* event) override;
  // Space, Enter and Return press a button whose focus is shown.
  void keyPressEvent(QKeyEvent* event) override;
  // Disabled while it has the focus (New during the shuffle), the button
  // keeps it rather than hand it to the next one: the player and the
  // screen reader stay where they pressed, and it takes keys again once
  // enabled.
  bool focusNextPrevChild(bool next) override;
};

// The one button look of the program: a flat speed button that never takes
// the focus, bold 11-pixel blue caption, hand cursor, '&' marking its accelerator.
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
};

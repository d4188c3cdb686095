// A filled rectangle with a one-pixel outline: the drag strip of every window.
#pragma once

#include <QWidget>

#include "frame/colors.h"

class RectShape : public QWidget {
  Q_OBJECT

 public:
  explicit RectShape(QWidget* parent = nullptr);

  void setBrushColor(TColor color);
  TColor brushColor() const { return brush_; }
  void setPenColor(TColor color);
  TColor penColor() const { return pen_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TColor brush_ = clWhite;
  TColor pen_ = clBlack;
};

// Holds a window's repaints to one per display frame while a burst of
// changes runs (the shuffle's 1501 steps), without holding back any other
// event: input, timers and dialogs go on as usual.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

class PaintThrottle : public QObject {
 public:
  explicit PaintThrottle(QWidget* window);
  ~PaintThrottle() override;  // paints what is still held back

  // Call after each step of the burst; lets one repaint through per frame.
  void step();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void release();

  QPointer<QWidget> window_;
  QElapsedTimer frame_;
  bool held_ = false;
};

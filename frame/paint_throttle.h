// Holds a window's repaints to one per display frame while a burst of
// changes runs (the shuffle's 1501 steps), without holding back any other
// event: input, timers and dialogs go on as usual.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class PaintThrottle : public QObject {
 public:
  // `clock` tells milliseconds on a steady clock; a timer of its own by default.
  explicit PaintThrottle(QWidget* window, std::function<qint64()> clock = {});
  ~PaintThrottle() override;  // paints what is still held back

  // Call after each step of the burst; lets one repaint through per frame.
  void step();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void release();
  qint64 frameElapsed() const { return clock_() - frameStart_; }

  QPointer<QWidget> window_;
  std::function<qint64()> clock_;
  qint64 frameStart_ = 0;
  bool held_ = false;
};

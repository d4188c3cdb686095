// Repaint throttling by holding back the window's update requests.
#include "frame/paint_throttle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <utility>

namespace {
constexpr qint64 frameMs = 16;
}

PaintThrottle::PaintThrottle(QWidget* window, std::function<qint64()> clock)
    : window_(window), clock_(std::move(clock)) {
  if (!clock_) {
    QElapsedTimer timer;
    timer.start();
    clock_ = [timer] { return timer.elapsed(); };
  }
  frameStart_ = clock_();
  window->installEventFilter(this);
}

PaintThrottle::~PaintThrottle() {
  if (!window_) return;
  window_->removeEventFilter(this);
  release();
}

void PaintThrottle::step() {
  if (held_ && frameElapsed() >= frameMs) release();
}

bool PaintThrottle::eventFilter(QObject* watched, QEvent* event) {
  // While a modal dialog runs inside the burst, the window paints as usual:
  // the dialog may be dragged over it.
  if (watched != window_ || event->type() != QEvent::UpdateRequest || QApplication::activeModalWidget()) return false;
  if (frameElapsed() >= frameMs) {
    frameStart_ = clock_();
    held_ = false;
    return false;
  }
  held_ = true;
  return true;
}

void PaintThrottle::release() {
  // The dirty region is kept by the window; a new request paints all of it.
  // The frame's time is left running, so the filter lets this request
  // through and starts the next frame when it is painted.
  held_ = false;
  QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

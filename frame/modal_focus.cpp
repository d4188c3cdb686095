// The focus handed back to the modal window.
#include "frame/modal_focus.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

// Whether `window` is the modal window or stands above it: a popup, or a
// window opened from it.
bool ownedBy(const QWindow* window, const QWindow* modal) {
  for (const QWindow* w = window; w; w = w->parent(QWindow::IncludeTransients))
    if (w == modal || w->type() == Qt::Popup || w->type() == Qt::ToolTip) return true;
  return false;
}

// Whether the focus is with a window the modal window blocks.
bool focusBlocked() {
  QWindow* const focus = QGuiApplication::focusWindow();
  QWindow* const modal = QGuiApplication::modalWindow();
  return focus && modal && modal->isVisible() && !ownedBy(focus, modal);
}

void focusWindowChanged() {
  // Looked at once the events of the change are handled: a modal window
  // that is closing hands the focus to its owner before it is gone, and
  // must not be called back.
  if (!focusBlocked()) return;
  QMetaObject::invokeMethod(
      qGuiApp,
      [] {
        // Activating a window raises it too, on every desktop.
        if (focusBlocked()) QGuiApplication::modalWindow()->requestActivate();
      },
      Qt::QueuedConnection);
}

}  // namespace

void keepFocusWithModalWindow() {
  static const bool connected = [] {
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, &focusWindowChanged);
    return true;
  }();
  (void)connected;
}

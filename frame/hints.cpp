// Hint storage and the status-bar hint tracker.
#include "frame/hints.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(KVADRON_XKB)
#include <xcb/xcb.h>
#endif

namespace {

const char* const hintProperty = "kvadronHint";

// A native event that tells of the pointer moving, entering or leaving.
#if defined(Q_OS_WIN)
bool isPointerReport(const QByteArray& eventType, const void* message) {
  if (eventType != "windows_generic_MSG") return false;
  // Qt has the mouse report through the pointer messages where Windows
  // offers them (Windows 8 and later), through the mouse messages elsewhere.
  switch (static_cast<const MSG*>(message)->message) {
    case 0x0200:  // WM_MOUSEMOVE
    case 0x00A0:  // WM_NCMOUSEMOVE
    case 0x02A3:  // WM_MOUSELEAVE
    case 0x0245:  // WM_POINTERUPDATE
    case 0x024A:  // WM_POINTERLEAVE
      return true;
    default:
      return false;
  }
}
#elif defined(KVADRON_XKB)
bool isPointerReport(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The core events, and those of the input extension (XI_Motion, XI_Enter
  // and XI_Leave have the core events' numbers), which Qt asks for where the
  // server has it. Another extension's event of those numbers only makes the
  // hint be looked up once more.
  const int type = event->response_type & 0x7f;
  const int kind = type == XCB_GE_GENERIC ? static_cast<const xcb_ge_generic_event_t*>(message)->event_type : type;
  return kind == XCB_MOTION_NOTIFY || kind == XCB_ENTER_NOTIFY || kind == XCB_LEAVE_NOTIFY;
}
#else
bool isPointerReport(const QByteArray&, const void*) { return false; }
#endif

}  // namespace

void setHint(QWidget* widget, const QString& hint) {
  widget->setProperty(hintProperty, hint);
  // A screen reader tells the same; a button that shows only a symbol
  // ("?", "_", "X") is named by its hint.
  widget->setAccessibleDescription(longHint(hint));
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->text().size() == 1)
    widget->setAccessibleName(longHint(hint));
}

QString hint(const QWidget* widget) { return widget->property(hintProperty).toString(); }

QString longHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.mid(bar + 1);
}

QString hintAt(const QWidget* widget) {
  for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
    const QString h = hint(widget);
    if (!h.isEmpty()) return longHint(h);
  }
  return {};
}

HintTracker::HintTracker(QStatusBar* statusBar, QObject* parent) : QObject(parent), statusBar_(statusBar) {
  qApp->installEventFilter(this);
  qApp->installNativeEventFilter(this);
}

HintTracker::~HintTracker() {
  qApp->removeNativeEventFilter(this);
  qApp->removeEventFilter(this);
}

void HintTracker::refresh() { showAt(QCursor::pos()); }

bool HintTracker::eventFilter(QObject* watched, QEvent* event) {
  // The platform's pointer events arrive at the windows before any widget
  // sees them, for every control, disabled ones included.
  if (!watched->isWindowType()) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
      showAt(static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint());
      break;
    case QEvent::Leave:
      show({});
      break;
    case QEvent::Show:
    case QEvent::Hide:
      // A window that opens or closes under a still pointer changes what is under it.
      refresh();
      break;
    default:
      break;
  }
  return false;
}

bool HintTracker::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  // Qt drops the pointer events of a window that a modal one blocks before
  // any filter sees them; the platform still reports them here, first. The
  // pointer is wherever the platform says it is now.
  if (QApplication::activeModalWidget() && isPointerReport(eventType, message)) refresh();
  return false;
}

void HintTracker::showAt(const QPoint& globalPos) {
  const QWidget* widget = QApplication::widgetAt(globalPos);
  show(widget ? hintAt(widget) : QString());
}

void HintTracker::show(const QString& text) {
  if (statusBar_ && statusBar_->currentMessage() != text) statusBar_->showMessage(text);
}

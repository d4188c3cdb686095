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
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#endif

namespace {

const char* const hintProperty = "kvadronHint";

// What a native event tells of the pointer: nothing, to look where it is
// now, or that it left a window of ours (perhaps for another program's
// window over it).
enum class PointerReport { None, Look, Left };

#if defined(Q_OS_WIN)
PointerReport pointerReport(const QByteArray& eventType, const void* message) {
  if (eventType != "windows_generic_MSG") return PointerReport::None;
  const MSG& msg = *static_cast<const MSG*>(message);
  switch (msg.message) {
    // Qt disables a window that a modal one blocks; over a disabled window
    // Windows sends no mouse messages, only this one, with the mouse
    // message it stands for in the high word.
    case 0x0020: {  // WM_SETCURSOR
      // Every window is sent it; an enabled one's mouse messages follow, and
      // its leave is Qt's to ask for.
      if (HIWORD(msg.lParam) != 0x0200 || IsWindowEnabled(msg.hwnd)) return PointerReport::None;
      // Nor does it tell of the pointer leaving unless asked to; the pointer
      // over a disabled window counts as outside its client area, so it is
      // asked for the leave of the whole window.
      TRACKMOUSEEVENT leave{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_NONCLIENT, msg.hwnd, 0};
      TrackMouseEvent(&leave);
      return PointerReport::Look;
    }
    // Qt has the mouse report through the pointer messages where Windows
    // offers them (Windows 8 and later), through the mouse messages elsewhere.
    case 0x0200:  // WM_MOUSEMOVE
    case 0x00A0:  // WM_NCMOUSEMOVE
    case 0x0245:  // WM_POINTERUPDATE
    // A leave is posted when the next window asks for its own, after that
    // window's first move: where the pointer is then decides.
    case 0x02A3:  // WM_MOUSELEAVE
    case 0x02A2:  // WM_NCMOUSELEAVE
    case 0x024A:  // WM_POINTERLEAVE
      return PointerReport::Look;
    default:
      return PointerReport::None;
  }
}
#elif defined(KVADRON_XKB)
// The X input extension's major opcode; 0 without an X server or without
// the extension.
std::uint8_t inputExtension() {
  static const std::uint8_t opcode = [] {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::uint8_t(0);
    static constexpr char name[] = "XInputExtension";
    xcb_query_extension_reply_t* reply =
        xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
    const std::uint8_t major = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return major;
  }();
  return opcode;
}

PointerReport pointerReport(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t") return PointerReport::None;
  int kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
  // Where the server has the input extension Qt asks for its events, whose
  // XI_Motion, XI_Enter and XI_Leave have the numbers of the core events.
  if (kind == XCB_GE_GENERIC) {
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
    kind = generic->extension != 0 && generic->extension == inputExtension() ? generic->event_type : 0;
  }
  switch (kind) {
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
      return PointerReport::Look;
    case XCB_LEAVE_NOTIFY:
      return PointerReport::Left;
    default:
      return PointerReport::None;
  }
}
#else
PointerReport pointerReport(const QByteArray&, const void*) { return PointerReport::None; }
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
  // pointer is wherever the platform says it is now; a window it leaves may
  // lie under another program's.
  if (!QApplication::activeModalWidget()) return false;
  switch (pointerReport(eventType, message)) {
    case PointerReport::Look:
      refresh();
      break;
    case PointerReport::Left:
      show({});
      break;
    case PointerReport::None:
      break;
  }
  return false;
}

void HintTracker::showAt(const QPoint& globalPos) {
  const QWidget* widget = QApplication::widgetAt(globalPos);
  show(widget ? hintAt(widget) : QString());
}

void HintTracker::show(const QString& text) {
  if (statusBar_ && statusBar_->currentMessage() != text) statusBar_->showMessage(text);
}

// The pointer in the native events of Windows and of the X server.
#include "frame/native_pointer.h"

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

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

#elif defined(KVADRON_X11)
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "frame/x11_connection.h"

namespace {

// The X input extension's major opcode; 0 without an X server or without
// the extension.
std::uint8_t inputExtension() {
  static const std::uint8_t opcode = [] {
    xcb_connection_t* connection = x11Connection();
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

// The crossing's mode: 0 (NotifyNormal) for the pointer going from one
// window to another. A grab or an ungrab also tells a leave and an enter,
// while the pointer stays where it is.
constexpr std::uint8_t normalCrossing = 0;
// Where the input extension's enter and leave events (XIEnterEvent) hold
// their mode: after the generic event's header, the device, the time and
// the source device.
constexpr std::size_t inputCrossingMode = 18;

}  // namespace

PointerReport pointerReport(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t") return PointerReport::None;
  int kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
  std::uint8_t mode = normalCrossing;
  // Where the server has the input extension Qt asks for its events, whose
  // XI_Motion, XI_Enter and XI_Leave have the numbers of the core events.
  if (kind == XCB_GE_GENERIC) {
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
    kind = generic->extension != 0 && generic->extension == inputExtension() ? generic->event_type : 0;
    if (kind == XCB_ENTER_NOTIFY || kind == XCB_LEAVE_NOTIFY)
      mode = static_cast<const std::uint8_t*>(message)[inputCrossingMode];
  } else if (kind == XCB_ENTER_NOTIFY || kind == XCB_LEAVE_NOTIFY) {
    mode = static_cast<const xcb_enter_notify_event_t*>(message)->mode;
  }
  switch (kind) {
    case XCB_MOTION_NOTIFY:
      return PointerReport::Look;
    case XCB_ENTER_NOTIFY:
      return mode == normalCrossing ? PointerReport::Look : PointerReport::None;
    case XCB_LEAVE_NOTIFY:
      return mode == normalCrossing ? PointerReport::Left : PointerReport::None;
    default:
      return PointerReport::None;
  }
}

#else
PointerReport pointerReport(const QByteArray&, const void*) { return PointerReport::None; }
#endif

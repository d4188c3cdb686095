// The window manager's move: QWindow::startSystemMove to begin it, and on X11
// the extended window manager hints' cancel message to call it off.
#include "frame/system_move.h"

#include <QWindow>

#if defined(KVADRON_XKB)
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#endif

void startSystemMove(QWindow* window) {
  if (window) window->startSystemMove();
}

#if defined(KVADRON_XKB)

void cancelSystemMove(QWindow* window) {
  // Only under X11: the offscreen platform has no window manager, and a
  // Wayland compositor starts its move only while the button is down.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!window || !connection || !window->handle()) return;
  const auto id = xcb_window_t(window->winId());
  // The message goes to the root of the window's own screen.
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  if (!geometry) return;
  const xcb_window_t root = geometry->root;
  std::free(geometry);
  static constexpr char name[] = "_NET_WM_MOVERESIZE";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
  if (!atom) return;
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = atom->atom;
  std::free(atom);
  message.data.data32[2] = 11;  // _NET_WM_MOVERESIZE_CANCEL
  message.data.data32[4] = 1;   // from a normal application
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

#else

// On Windows the press posts the system's move command to the window's own
// queue, where it is handled before the release queued behind it; the
// system's move loop then takes that release and ends: nothing is left to
// call off.
void cancelSystemMove(QWindow*) {}

#endif

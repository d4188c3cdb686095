// The window manager's move: QWindow::startSystemMove to begin it, and on X11
// the extended window manager hints' cancel message to call it off.
#include "frame/system_move.h"

#include <QWindow>

#if defined(KVADRON_X11)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "frame/x11_connection.h"
#endif

void startSystemMove(QWindow* window) {
  if (window) window->startSystemMove();
}

std::array<std::uint32_t, 5> moveCancelData() {
  constexpr std::uint32_t cancel = 11;             // _NET_WM_MOVERESIZE_CANCEL
  constexpr std::uint32_t normalApplication = 1;  // the request's source
  return {0, 0, cancel, 0, normalApplication};
}

#if defined(KVADRON_X11)

namespace {

// _NET_WM_MOVERESIZE, asked of the server once; none when it did not answer.
xcb_atom_t moveResizeAtom(xcb_connection_t* connection) {
  static const xcb_atom_t atom = [connection] {
    static constexpr char name[] = "_NET_WM_MOVERESIZE";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
  }();
  return atom;
}

// The root of the window's own screen. The server's one screen (nearly
// every X server has one) is known from the connection's setup; with more,
// the server is asked.
xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  if (screens.rem == 1) return screens.data->root;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  const xcb_window_t root = geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
  std::free(geometry);
  return root;
}

}  // namespace

void cancelSystemMove(QWindow* window) {
  // Only under X11: the offscreen platform has no window manager, and a
  // Wayland compositor starts its move only while the button is down.
  xcb_connection_t* connection = x11Connection();
  if (!window || !connection || !window->handle()) return;
  const auto id = xcb_window_t(window->winId());
  const xcb_atom_t moveResize = moveResizeAtom(connection);
  const xcb_window_t root = rootOf(connection, id);
  if (moveResize == XCB_ATOM_NONE || root == XCB_WINDOW_NONE) return;
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = moveResize;
  const auto data = moveCancelData();
  std::copy(data.begin(), data.end(), message.data.data32);
  // The message goes to the root of the window's own screen.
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

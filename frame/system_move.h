// The window manager's move of a window with the pointer: asked for on a
// press on the drag strip, and called off when the button is up before the
// window manager has taken the pointer.
#pragma once

#include <array>
#include <cstdint>

class QWindow;

// Asks the window manager to move `window` with the pointer until the button
// is released.
void startSystemMove(QWindow* window);

// Calls off a move asked for by startSystemMove that the window manager has
// not begun yet. The release that ends a quick click can come before the
// window manager takes the pointer over; the window manager, which then never
// sees it, would move the window with the pointer until the next click.
void cancelSystemMove(QWindow* window);

// The five numbers of the extended window manager hints' _NET_WM_MOVERESIZE
// message that cancelSystemMove sends: no position, the action that calls a
// move off, no button, and a request from a normal application.
std::array<std::uint32_t, 5> moveCancelData();

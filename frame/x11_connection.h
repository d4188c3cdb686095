// The program's connection to the X server, for the few things Qt does not
// do for us under X11 (keyboard layouts, the pointer under a modal window,
// calling off a window manager's move).
#pragma once

struct xcb_connection_t;

// The connection Qt's X11 platform opened; null on every other platform (the
// offscreen one, Wayland, Windows) and in a build without X11.
xcb_connection_t* x11Connection();

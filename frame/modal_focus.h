// The keyboard stays with the open modal window: where the desktop hands
// the focus to a window that it blocks, the modal window asks for it back.
#pragma once

// A compositor may raise and focus the window a player clicks even while a
// modal window blocks it (sway does), and Qt drops every key a blocked
// window gets: the modal window would lose its keys, Escape included. From
// the first call on, a window blocked by the modal one that takes the focus
// has the modal window activated (and so raised) again; where the desktop
// refuses that (sway's default only marks the window urgent), the modal
// window is at least shown as waiting. Harmless where the desktop keeps the
// focus with the modal window itself, as X11 window managers and Windows do.
void keepFocusWithModalWindow();

// The X connection, asked of Qt's X11 platform.
#include "frame/x11_connection.h"

#if defined(KVADRON_X11)
#include <QGuiApplication>

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}
#else
xcb_connection_t* x11Connection() { return nullptr; }
#endif

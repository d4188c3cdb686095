// The program's icon, which the taskbar and the window list show.
#pragma once

#include <QIcon>

// The icon in 16, 32, 48 and 64 pixels, made from raw pixels kept in the
// program: no image format plugin is loaded for it.
QIcon applicationIcon();

// What the platforms' own events tell of the pointer, for the hint tracker,
// which needs them while a modal window is open: Qt then hands none of a
// blocked window's pointer events to anyone.
#pragma once

#include <QByteArray>

// Nothing, to look where the pointer is now, or that it left a window of
// ours (perhaps for another program's window over it).
enum class PointerReport { None, Look, Left };

// The report of one native event as a native event filter receives it.
PointerReport pointerReport(const QByteArray& eventType, const void* message);

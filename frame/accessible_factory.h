// The accessible interfaces of our own widgets: each kind's factory goes in once.
#pragma once

#include <QAccessible>

// Installs `factory` the first time it is asked for, and never again: the
// constructor of each widget that needs an interface of its own asks, and
// Qt tries the factories in the order they came.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);

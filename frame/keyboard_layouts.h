// What a pressed key types in each keyboard layout the desktop has installed,
// so that an accelerator works whichever layout is switched on.
#pragma once

#include <QStringList>
#include <vector>

class QKeyEvent;

// The characters of the key without Shift, one per installed layout that
// gives one: the current layout first. Empty where the platform cannot
// tell (the offscreen platform, a key the keymap lacks).
QStringList layoutCharacters(const QKeyEvent& event);

// The order in which `count` layouts are read: `current` first, then the
// others in their own order. A `current` outside 0 to count - 1 leaves the
// order as it is.
std::vector<int> layoutOrder(int count, int current);

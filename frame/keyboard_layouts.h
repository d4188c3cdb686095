// What a pressed key types in each keyboard layout the desktop has installed,
// so that an accelerator works whichever layout is switched on.
#pragma once

#include <QStringList>

class QKeyEvent;

// The characters of the key without Shift, one per installed layout that
// gives one: the current layout first. Empty where the platform cannot
// tell (the offscreen platform, a key the keymap lacks).
QStringList layoutCharacters(const QKeyEvent& event);

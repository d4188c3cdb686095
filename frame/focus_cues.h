// Whether the program's windows show where the keyboard focus is, as Windows
// draws its keyboard cues: not until the keyboard moves the focus (Tab, the
// arrows), and no longer once the mouse is used.
#pragma once

// Watches the keyboard and the mouse of the whole program from then on.
void watchFocusCues();

bool focusCuesShown();
// For tests: as a key or a click would set them.
void setFocusCuesShown(bool shown);

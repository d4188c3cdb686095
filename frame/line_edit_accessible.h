// What a screen reader reads of a one-line edit: Qt's own interface gives
// each character a text-attribute run of no length, and a reader that
// joins the runs to find the line it speaks loses the last character
// ("Игро" for "Игрок"). This one gives the whole line as one run.
#pragma once

// Every line edit whose interface is first asked for after this gets ours:
// called before making the edits that need it.
void installLineEditAccessible();

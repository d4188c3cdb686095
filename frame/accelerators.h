// Keyboard accelerators of the buttons: Alt with the marked character always
// presses the button; the plain character only while the focused control
// takes no typed text. Case is ignored, Cyrillic included, and the key
// counts in every installed keyboard layout, not only the current one.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QKeyEvent;
class QWidget;

// The marked character of a caption ("Настрой&ки" -> 'к'), in lower case;
// a null QChar when there is none ("&&" is a literal ampersand).
QChar acceleratorOf(const QString& caption);

// True when the typed text is the accelerator of the caption.
bool matchesAccelerator(const QString& caption, const QString& typed);

// The caption whose accelerator the pressed key gives, as an index into
// `captions`, or -1. `keyCharacters` holds what the key types in each
// installed layout, the current layout first; the first layout whose
// character marks a caption decides.
qsizetype acceleratorMatch(const QStringList& captions, const QStringList& keyCharacters);

// True for the controls that take typed text: edits, memos, lists.
bool takesTypedText(const QWidget* widget);

// Presses the enabled, visible button of `window` whose accelerator the key
// event types, if the rules allow it here; returns whether one was pressed.
bool pressAccelerator(QWidget* window, const QKeyEvent& event);

// Accelerator rules and the pressing of a matching button.
#include "frame/accelerators.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "frame/keyboard_layouts.h"

// Turns a key press into a click on the button whose caption marks that key. pressAccelerator
// filters by modifiers and focus, gathers the usable buttons with their captions and lists the
// characters the key may type. acceleratorMatch then picks an index, which holds for the button
// and caption lists alike because both grow together.
QChar acceleratorOf(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] == QLatin1Char('&')) {
      // Both ampersands are passed over, so "A&&&B" gives 'b' from the third one.
      ++i;  // a literal ampersand
      continue;
    }
    return caption[i + 1].toLower();
  }
  return {};
}

bool matchesAccelerator(const QString& caption, const QString& typed) {
  const QChar marked = acceleratorOf(caption);
  return !marked.isNull() && typed.size() == 1 && typed[0].toLower() == marked;
}

qsizetype acceleratorMatch(const QStringList& captions, const QStringList& keyCharacters) {
  // Characters outside, captions inside: an earlier character beats an earlier button, and of two
  // captions with the same mark the first wins.
  for (const QString& typed : keyCharacters)
    for (qsizetype i = 0; i < captions.size(); ++i)
      if (matchesAccelerator(captions[i], typed)) return i;
  return -1;
}

bool takesTypedText(const QWidget* widget) {
  if (!widget) return false;
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
      qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
      qobject_cast<const QAbstractSpinBox*>(widget))
    return true;
  const auto* combo = qobject_cast<const QComboBox*>(widget);
  return combo && combo->isEditable();
}

namespace {

// The character the key types, whatever modifiers are held. Some platforms
// give no text with Alt; the key code then names the character.
QString typedCharacter(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.size() == 1 && text[0].isPrint()) return text;
  const int key = event.key();
  // Below Qt::Key_Escape a key code is the character's Unicode value; from there on codes stand
  // for special keys.
  if (key > 0x20 && key < Qt::Key_Escape) {
    const auto character = char32_t(key);
    return QString::fromUcs4(&character, 1);
  }
  return {};
}

}  // namespace

bool pressAccelerator(QWidget* window, const QKeyEvent& event) {
  // Alt+Shift still counts as Alt, while Ctrl, alone or with Alt, is refused below.
  const Qt::KeyboardModifiers mods = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  const bool alt = mods == Qt::AltModifier;
  if (!alt && mods != Qt::NoModifier) return false;
  // With nothing focused, the plain character works too.
  if (!alt && takesTypedText(window->focusWidget())) return false;
  QList<QAbstractButton*> buttons;
  QStringList captions;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!button->isEnabled() || !button->isVisibleTo(window) || acceleratorOf(button->text()).isNull()) continue;
    buttons.append(button);
    captions.append(button->text());
  }
  if (buttons.isEmpty()) return false;
  QStringList typed = layoutCharacters(event);
  const QString current = typedCharacter(event);
  // Put first because the earliest matching character decides.
  if (!current.isEmpty()) typed.prepend(current);
  const qsizetype match = acceleratorMatch(captions, typed);
  if (match < 0) return false;
  buttons[match]->click();
  return true;
}

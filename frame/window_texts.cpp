// The language loader's Qt side.
#include "frame/window_texts.h"

#include <QLabel>

#include "frame/flatbutton.h"
#include "frame/formframe.h"
#include "frame/hints.h"

// Joins the language loader to Qt widgets through a map from target names to setter functions. A
// window fills the map with the helpers here; applyWindowTexts then looks up each target the
// loader hands over and calls its setter with the text. The setters hold their widgets by pointer
// or reference, so the widgets must outlive the map's use.
bool applyWindowTexts(const std::filesystem::path& languageFile, std::span<const lang::KeyBinding> table, int number,
                      const TextTargets& targets) {
  return lang::applyLanguage(languageFile, number, table,
                             [&targets](std::string_view target, const std::string& value) {
                               const auto setter = targets.find(target);
                               if (setter != targets.end()) setter->second(QString::fromStdString(value));
                             });
}

std::vector<std::string> unboundTargets(std::span<const lang::KeyBinding> table, const TextTargets& targets) {
  std::vector<std::string> unbound;
  for (const lang::KeyBinding& row : table)
    if (!targets.contains(row.target)) unbound.emplace_back(row.target);
  return unbound;
}

TextSetter setsTitle(FormFrame& frame) {
  return [&frame](const QString& text) { frame.setTitle(text); };
}

TextSetter setsHint(QWidget* widget) {
  return [widget](const QString& text) { setHint(widget, text); };
}

TextSetter setsText(QLabel* label) {
  return [label](const QString& text) { label->setText(text); };
}

// The object name must be set before this call, since it is read once to form the keys: a button
// named btnNew gets "btnNew" and "btnNew.hint". A setter already bound to either key is replaced.
void addButtonTargets(TextTargets& targets, FlatButton* button) {
  const std::string name = button->objectName().toStdString();
  targets[name] = [button](const QString& text) { button->setCaption(text); };
  targets[name + ".hint"] = setsHint(button);
}

void addNameTarget(TextTargets& targets, QWidget* widget) {
  targets[widget->objectName().toStdString() + ".name"] = [widget](const QString& text) {
    widget->setAccessibleName(text);
  };
}

// The size is passed because a string_view need not end in a null character.
QString builtInText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

TextTargets frameTargets(FormFrame& frame) {
  return {{"caption", setsTitle(frame)}, {"btnClose.hint", setsHint(frame.btnClose)}};
}

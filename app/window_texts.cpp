// The language loader's Qt side.
#include "app/window_texts.h"

#include <QLabel>
#include <cassert>

#include "app/ufrmMain.h"
#include "frame/flatbutton.h"
#include "frame/formframe.h"
#include "frame/hints.h"

// The file path comes from the main window, so frmMain must be set before any window applies
// texts. A false result makes TfrmMain::ApplyLanguage stop before its refreshes.
bool applyWindowTexts(std::span<const lang::KeyBinding> table, int number, const TextTargets& targets) {
  assert(frmMain);
  return lang::applyLanguage(frmMain->languageFile(), number, table,
                             [&targets](std::string_view target, const std::string& value) {
                               const auto setter = targets.find(target);
                               assert(setter != targets.end() && "a key table target without a setter");
                               // With asserts compiled out, a target that has no setter is skipped
                               // and the remaining texts still apply.
                               if (setter != targets.end()) setter->second(QString::fromStdString(value));
                             });
}

// The setter keeps a reference, so the frame must outlive it.
TextSetter setsTitle(FormFrame& frame) {
  return [&frame](const QString& text) { frame.setTitle(text); };
}

TextSetter setsHint(QWidget* widget) {
  return [widget](const QString& text) { setHint(widget, text); };
}

TextSetter setsText(QLabel* label) {
  return [label](const QString& text) { label->setText(text); };
}

void addButtonTargets(TextTargets& targets, FlatButton* button) {
  // The object name is read here, once, so it must already be set: "btnNew" gives the keys
  // "btnNew" and "btnNew.hint".
  const std::string name = button->objectName().toStdString();
  targets[name] = [button](const QString& text) { button->setCaption(text); };
  targets[name + ".hint"] = setsHint(button);
}

TextTargets frameTargets(FormFrame& frame) {
  // TfrmMain::textTargets replaces this "caption" setter with one that also sets the application
  // title.
  return {{"caption", setsTitle(frame)}, {"btnClose.hint", setsHint(frame.btnClose)}};
}

// Puts a language's texts into a window's controls: each window names the
// setter of every target of its key table, and the loader fills them.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lang/language.h"

class FormFrame;
class QLabel;
class QWidget;
class FlatButton;

using TextSetter = std::function<void(const QString&)>;
using TextTargets = std::map<std::string, TextSetter, std::less<>>;

// Applies language `number` of `languageFile` to the targets; returns whether
// the language's section was found. A table row whose target is not in
// `targets` sets nothing (unboundTargets finds such rows). Texts are shown
// as plain text.
bool applyWindowTexts(const std::filesystem::path& languageFile, std::span<const lang::KeyBinding> table, int number,
                      const TextTargets& targets);

// The targets of `table` that `targets` does not bind, in table order.
std::vector<std::string> unboundTargets(std::span<const lang::KeyBinding> table, const TextTargets& targets);

// Setters for the usual targets.
TextSetter setsTitle(FormFrame& frame);
TextSetter setsHint(QWidget* widget);
TextSetter setsText(QLabel* label);

// A button's caption and hint: the targets "<name>" and "<name>.hint".
void addButtonTargets(TextTargets& targets, FlatButton* button);

// The name a screen reader gives a control: the target "<name>.name".
void addNameTarget(TextTargets& targets, QWidget* widget);

// A text of the key tables (UTF-8), e.g. a control's built-in name.
QString builtInText(std::string_view text);

// "caption" and "btnClose.hint": the targets every window's frame has.
TextTargets frameTargets(FormFrame& frame);

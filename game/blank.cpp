// The blank rule.
#include "game/blank.h"

#include <algorithm>

// Decides blankness character by character; an empty text counts as blank, as all_of holds for an
// empty range.
bool isBlank(const QString& text) {
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

bool isBlank(std::string_view utf8) { return isBlank(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))); }

// The blank rule: a text is blank when nothing is left of it once its
// leading and trailing blanks and control characters are trimmed.
#pragma once

#include <QString>
#include <string_view>

// Blanks are the ASCII ones and every Unicode space (a no-break space among
// them); control characters are C0, DEL and C1.
bool isBlank(const QString& text);
// The same for UTF-8 text, as the store reads it.
bool isBlank(std::string_view utf8);

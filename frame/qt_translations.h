// Qt's own texts (the colour dialog, the standard buttons of message boxes)
// in the language the game is shown in.
#pragma once

#include <QString>

// Puts Qt's translations for `locale` ("ru", "de_DE") in place of those
// loaded before; an empty name means the desktop's language. Looks beside
// the program (translations/, as a Windows build ships them) and then in
// Qt's own folder. Returns whether a translation was found: without one
// Qt speaks English.
bool useQtTranslations(const QString& locale);

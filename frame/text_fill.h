// Texts made of other texts: placeholders filled in, and sentences told one
// after the other.
#pragma once

#include <QString>
#include <initializer_list>

// `text` with "%1", "%2", ... replaced by the values in order, in one pass:
// a value is never read for placeholders itself, and a placeholder without a
// value (or a text without placeholders, as a translation may be) is kept as
// it is.
QString fillIn(const QString& text, std::initializer_list<QString> values);

// Two texts told as one, one sentence after the other (a full stop between
// them unless the first ends its sentence itself); either alone when the
// other is empty.
QString sentences(const QString& first, const QString& second);

// `text` as a screen reader is to say it: a screen reader at its usual
// punctuation level names such symbols as a colon, dash, bracket or
// ellipsis aloud. Each one between words becomes a comma's pause, one inside
// a word a space; letters, digits and the sentence marks . , ! ? stay.
QString speakable(const QString& text);

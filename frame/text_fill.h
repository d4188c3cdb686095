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

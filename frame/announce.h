// Tells assistive technology what changed: every accessibility event of the
// program goes out through here.
#pragma once

#include <QAccessible>
#include <QString>
#include <functional>
#include <initializer_list>

void announce(QAccessibleEvent& event);

// Sees every event announced, whether or not a screen reader listens (the
// platform drops them when none does). For tests; null to stop.
void setAnnouncementListener(std::function<void(const QAccessibleEvent&)> listener);

// `text` with "%1", "%2", ... replaced by the values in order, in one pass:
// a value is never read for placeholders itself, and a placeholder without a
// value (or a text without placeholders, as a translation may be) is kept as
// it is.
QString fillIn(const QString& text, std::initializer_list<QString> values);

// Two texts told as one, one sentence after the other; either alone when the
// other is empty.
QString sentences(const QString& first, const QString& second);

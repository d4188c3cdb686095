// Tells assistive technology what changed: every accessibility event of the
// program goes out through here.
#pragma once

#include <QAccessible>
#include <functional>

void announce(QAccessibleEvent& event);

// Sees every event announced, whether or not a screen reader listens (the
// platform drops them when none does). For tests; null to stop.
void setAnnouncementListener(std::function<void(const QAccessibleEvent&)> listener);

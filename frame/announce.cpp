// Accessibility events, with an optional listener.
#include "frame/announce.h"

namespace {
// Passes each event to the listener, if one is set, before Qt gets it; the listener is kept in a
// function-local static.
std::function<void(const QAccessibleEvent&)>& listener() {
  static std::function<void(const QAccessibleEvent&)> current;
  return current;
}
}  // namespace

void announce(QAccessibleEvent& event) {
  if (listener()) listener()(event);
  QAccessible::updateAccessibility(&event);
}

void setAnnouncementListener(std::function<void(const QAccessibleEvent&)> l) { listener() = std::move(l); }

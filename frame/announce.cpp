// Accessibility events, with an optional listener.
#include "frame/announce.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace {
std::function<void(const QAccessibleEvent&)>& listener() {
  static std::function<void(const QAccessibleEvent&)> current;
  return current;
}

std::vector<const QWidget*>& quietWindows() {
  static std::vector<const QWidget*> windows;
  return windows;
}

bool quiet(const QAccessibleEvent* event) {
  if (event->type() != QAccessible::Focus || quietWindows().empty()) return false;
  QAccessibleInterface* where = event->accessibleInterface();
  QWindow* window = where ? where->window() : nullptr;
  for (const QWidget* w : quietWindows())
    if (window && w->windowHandle() == window) return true;
  return false;
}

// Every event of the program and of Qt passes here on its way to the
// platform, which it reaches with this handler out of the way.
void passOn(QAccessibleEvent* event) {
  if (quiet(event)) return;
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(passOn);
}
}  // namespace

bool focusGoesToFocusedChild() { return QGuiApplication::platformName() == QLatin1String("windows"); }

QuietFocus::QuietFocus(const QWidget* window) : window_(window) {
  static const bool installed = (QAccessible::installUpdateHandler(passOn), true);
  (void)installed;
  quietWindows().push_back(window_);
}

QuietFocus::~QuietFocus() {
  auto& windows = quietWindows();
  windows.erase(std::find(windows.begin(), windows.end(), window_));
}

bool QuietFocus::holds(const QWidget* window) {
  const auto& windows = quietWindows();
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void announce(QAccessibleEvent& event) {
  if (listener()) listener()(event);
  QAccessible::updateAccessibility(&event);
}

void setAnnouncementListener(std::function<void(const QAccessibleEvent&)> l) { listener() = std::move(l); }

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

// The windows being built, whose events are all kept from a reader.
std::vector<const QWidget*>& windowsBuilt() {
  static std::vector<const QWidget*> windows;
  return windows;
}

bool quietFocus(const QAccessibleEvent* event) {
  if (event->type() != QAccessible::Focus || quietWindows().empty()) return false;
  QAccessibleInterface* where = event->accessibleInterface();
  QWindow* window = where ? where->window() : nullptr;
  for (const QWidget* w : quietWindows())
    if (window && w->windowHandle() == window) return true;
  return false;
}

bool ofWindowBuilt(const QAccessibleEvent* event) {
  const QObject* object = event->object();
  if (windowsBuilt().empty() || !object || !object->isWidgetType()) return false;
  // By the widget's own window: one not yet on screen may have no platform
  // window for its interfaces to name.
  const QWidget* window = static_cast<const QWidget*>(object)->window();
  return std::find(windowsBuilt().begin(), windowsBuilt().end(), window) != windowsBuilt().end();
}

bool quiet(const QAccessibleEvent* event) { return ofWindowBuilt(event) || quietFocus(event); }

// Every event of the program and of Qt passes here on its way to the
// platform, which it reaches with this handler out of the way.
void passOn(QAccessibleEvent* event) {
  if (quiet(event)) return;
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(passOn);
}

void installPassOn() {
  static const bool installed = (QAccessible::installUpdateHandler(passOn), true);
  (void)installed;
}
}  // namespace

bool throughUiAutomation() { return QGuiApplication::platformName() == QLatin1String("windows"); }

bool focusGoesToFocusedChild() { return throughUiAutomation(); }

QuietFocus::QuietFocus(const QWidget* window) : window_(window) {
  installPassOn();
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

QuietBuilding::QuietBuilding(const QWidget* window) : window_(throughUiAutomation() ? window : nullptr) {
  if (!window_) return;
  installPassOn();
  windowsBuilt().push_back(window_);
}

QuietBuilding::~QuietBuilding() {
  if (!window_) return;
  auto& windows = windowsBuilt();
  windows.erase(std::find(windows.begin(), windows.end(), window_));
}

void announce(QAccessibleEvent& event) {
  if (listener()) listener()(event);
  QAccessible::updateAccessibility(&event);
}

void setAnnouncementListener(std::function<void(const QAccessibleEvent&)> l) { listener() = std::move(l); }

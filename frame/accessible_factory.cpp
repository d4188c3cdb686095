#include "frame/accessible_factory.h"

#include <algorithm>
#include <vector>

void installAccessibleFactory(QAccessible::InterfaceFactory factory) {
  static std::vector<QAccessible::InterfaceFactory> installed;  // widgets live in the GUI thread alone
  if (std::ranges::find(installed, factory) != installed.end()) return;
  installed.push_back(factory);
  QAccessible::installFactory(factory);
}

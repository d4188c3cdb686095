// A window's accessible tree as a screen reader walks it: the elements it
// reaches, and a dump of their roles, names, values, focus and order for the
// messages of failed checks.
#pragma once

#include <QAccessible>
#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The elements a reader reaches from `root` (root first), depth first in
// child order. An invisible element and what lies below it are passed over,
// as a reader's navigation passes them over.
inline std::vector<QAccessibleInterface*> reachableElements(QAccessibleInterface* root) {
  std::vector<QAccessibleInterface*> found;
  std::vector<QAccessibleInterface*> stack{root};
  while (!stack.empty()) {
    QAccessibleInterface* at = stack.back();
    stack.pop_back();
    if (!at || !at->isValid() || at->state().invisible) continue;
    found.push_back(at);
    for (int i = at->childCount() - 1; i >= 0; --i) stack.push_back(at->child(i));
  }
  return found;
}

// One element on a line: role, "name", = value, [focused], {object name}.
inline QString describeElement(QAccessibleInterface* element) {
  const QString role = QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(element->role()));
  QString line = role + QStringLiteral(" \"") + element->text(QAccessible::Name) + QLatin1Char('"');
  if (const QString value = element->text(QAccessible::Value); !value.isEmpty()) line += QStringLiteral(" = ") + value;
  if (element->state().focused) line += QStringLiteral(" [focused]");
  if (element->object() && !element->object()->objectName().isEmpty())
    line += QStringLiteral(" {") + element->object()->objectName() + QLatin1Char('}');
  return line;
}

// The reachable tree below `root`, one element a line, indented by depth.
inline std::string accessibleTree(QAccessibleInterface* root, int depth = 0) {
  if (!root || !root->isValid() || root->state().invisible) return {};
  std::string dump = std::string(std::size_t(2 * depth), ' ') + describeElement(root).toStdString() + '\n';
  for (int i = 0; i < root->childCount(); ++i) dump += accessibleTree(root->child(i), depth + 1);
  return dump;
}

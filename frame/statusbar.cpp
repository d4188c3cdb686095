// The status bar and its screen-reader interface.
#include "frame/statusbar.h"

#include <QAccessibleWidget>

#include "frame/accessible_factory.h"
#include "frame/announce.h"

namespace {

// Qt tells a screen reader the bar's new name whenever its message changes.
class StatusBarAccessible : public QAccessibleWidget {
 public:
  explicit StatusBarAccessible(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

  // Reads the message at each call, so the name follows the hint with nothing stored here.
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    const QString hint = bar()->currentMessage();
    return hint.isEmpty() ? bar()->emptyName() : hint;
  }

 private:
  StatusBar* bar() const { return static_cast<StatusBar*>(widget()); }
};

QAccessibleInterface* statusBarInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("StatusBar")) return nullptr;
  auto* bar = qobject_cast<StatusBar*>(object);
  return bar ? new StatusBarAccessible(bar) : nullptr;
}

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
  // Registered in the constructor, so the factory is in place before a client can ask for this
  // bar's interface.
  installAccessibleFactory(statusBarInterface);
}

void StatusBar::setEmptyName(const QString& name) {
  if (name == emptyName_) return;
  // Stored before the event goes out, because a reader may ask for the name as soon as it is told.
  emptyName_ = name;
  // While a hint is shown, the hint is the name and nothing has changed for the reader; the new
  // name serves once the message is cleared.
  if (currentMessage().isEmpty()) {
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    announce(renamed);
  }
}

// Hint storage and the status-bar hint tracker.
#include "frame/hints.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "frame/native_pointer.h"

namespace {

const char* const hintProperty = "kvadronHint";

}  // namespace

void setHint(QWidget* widget, const QString& hint) {
  widget->setProperty(hintProperty, hint);
  // A screen reader tells the same; a button that shows only a symbol
  // ("?", "_", "X") is named by its hint.
  widget->setAccessibleDescription(longHint(hint));
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->text().size() == 1)
    widget->setAccessibleName(longHint(hint));
}

QString hint(const QWidget* widget) { return widget->property(hintProperty).toString(); }

QString longHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.mid(bar + 1);
}

QString hintAt(const QWidget* widget) {
  for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
    const QString h = hint(widget);
    if (!h.isEmpty()) return longHint(h);
  }
  return {};
}

HintTracker::HintTracker(QStatusBar* statusBar, QObject* parent) : QObject(parent), statusBar_(statusBar) {
  qApp->installEventFilter(this);
  qApp->installNativeEventFilter(this);
}

HintTracker::~HintTracker() {
  qApp->removeNativeEventFilter(this);
  qApp->removeEventFilter(this);
}

void HintTracker::refresh() { showAt(QCursor::pos()); }

bool HintTracker::eventFilter(QObject* watched, QEvent* event) {
  // The platform's pointer events arrive at the windows before any widget
  // sees them, for every control, disabled ones included.
  if (!watched->isWindowType()) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
      showAt(static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint());
      break;
    case QEvent::Leave:
      show({});
      break;
    case QEvent::Show:
    case QEvent::Hide:
      // A window that opens or closes under a still pointer changes what is under it.
      refresh();
      break;
    default:
      break;
  }
  return false;
}

bool HintTracker::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  // Qt drops the pointer events of a window that a modal one blocks before
  // any filter sees them; the platform still reports them here, first. The
  // pointer is wherever the platform says it is now; a window it leaves may
  // lie under another program's.
  if (!QApplication::activeModalWidget()) return false;
  switch (pointerReport(eventType, message)) {
    case PointerReport::Look:
      refresh();
      break;
    case PointerReport::Left:
      show({});
      break;
    case PointerReport::None:
      break;
  }
  return false;
}

void HintTracker::showAt(const QPoint& globalPos) {
  const QWidget* widget = QApplication::widgetAt(globalPos);
  show(widget ? hintAt(widget) : QString());
}

void HintTracker::show(const QString& text) {
  if (statusBar_ && statusBar_->currentMessage() != text) statusBar_->showMessage(text);
}

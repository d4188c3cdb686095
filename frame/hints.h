// Hints: each control may carry one ("short|long"); the main window's status
// bar shows the long part of the one under the pointer. Never a tooltip.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QString>

class QStatusBar;
class QWidget;

void setHint(QWidget* widget, const QString& hint);
QString hint(const QWidget* widget);

// The text a hint shows in the status bar: after the first '|', else all of it.
QString longHint(const QString& hint);

// The hint that applies at `widget`: its own, or its nearest enclosing
// control's that has one; empty when none has.
QString hintAt(const QWidget* widget);

// Watches the pointer over every window of the program and keeps the status
// bar showing the hint under it. It reacts to pointer and window events only:
// Qt's, and while a modal window is open the platform's own, since Qt hands
// none of a window that the modal one blocks to anyone.
class HintTracker : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit HintTracker(QStatusBar* statusBar, QObject* parent = nullptr);
  ~HintTracker() override;

  // Shows the hint at the pointer's current place again, e.g. after a
  // language change has replaced the hints.
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void showAt(const QPoint& globalPos);
  void show(const QString& text);

  QPointer<QStatusBar> statusBar_;
};

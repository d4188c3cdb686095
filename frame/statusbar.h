// The status bar of the main window as a screen reader finds it: the hint
// it shows is its name, and while it shows none it has a name of its own.
#pragma once

#include <QStatusBar>
#include <QString>

class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  explicit StatusBar(QWidget* parent = nullptr);

  // The name a screen reader gives the bar while it shows no hint.
  void setEmptyName(const QString& name);
  QString emptyName() const { return emptyName_; }

 private:
  QString emptyName_;
};

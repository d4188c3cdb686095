// Tells the program when it must end at once: the desktop session ends
// (logoff, shutdown) or the process is asked to terminate (SIGTERM, SIGHUP,
// SIGINT). The program then saves as its close does.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class SessionEndWatcher : public QObject {
 public:
  // `end` runs on the GUI thread, at most once.
  explicit SessionEndWatcher(std::function<void()> end, QObject* parent = nullptr);
  ~SessionEndWatcher() override;

 private:
  void fire();

  std::function<void()> end_;
  bool fired_ = false;
  QSocketNotifier* signalNotifier_ = nullptr;
};

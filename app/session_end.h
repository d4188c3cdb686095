// Tells the program when the desktop session is about to end (logoff,
// shutdown), so that it saves and goes on, and when the process is asked to
// terminate (SIGTERM, SIGHUP, SIGINT), so that it saves and ends.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class SessionEndWatcher : public QObject {
 public:
  // Both run on the GUI thread: `save` at each request of the session
  // manager (a logout can be cancelled, and another come later), `end` at
  // most once.
  SessionEndWatcher(std::function<void()> save, std::function<void()> end, QObject* parent = nullptr);
  ~SessionEndWatcher() override;

 private:
  void fire();

  std::function<void()> save_;
  std::function<void()> end_;
  bool fired_ = false;
  QSocketNotifier* signalNotifier_ = nullptr;
};

// Session end and termination signals, delivered to the GUI thread.
#include "app/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

// A signal handler may only write to a descriptor; the event loop reads the
// other end and does the real work. The write never blocks (a full socket
// already holds a wake-up), and the interrupted code keeps its errno.
int signalPipe[2] = {-1, -1};
constexpr int endSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onEndSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace
#endif

SessionEndWatcher::SessionEndWatcher(std::function<void()> save, std::function<void()> end, QObject* parent)
    : QObject(parent), save_(std::move(save)), end_(std::move(end)) {
  // Logoff and shutdown: Windows' end-session message, X11 session managers.
  // Saving is all that is asked here; the session ends the program itself.
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { save_(); });
#ifndef _WIN32
  // The display connection is a socket: a write to it after the X server
  // has gone would kill the game with SIGPIPE before anything is saved.
  // Ignored, the write fails, Qt ends the program through exit(), and the
  // data is saved on the way out.
  std::signal(SIGPIPE, SIG_IGN);
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) == 0) {
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, [this] {
      char byte = 0;
      [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
      fire();
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : endSignals) sigaction(s, &action, nullptr);
  }
#endif
}

SessionEndWatcher::~SessionEndWatcher() {
#ifndef _WIN32
  if (!signalNotifier_) return;
  for (int s : endSignals) std::signal(s, SIG_DFL);
  delete signalNotifier_;
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
#endif
}

void SessionEndWatcher::fire() {
  if (fired_) return;
  fired_ = true;
  end_();
}

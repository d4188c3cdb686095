// When the help's timed things happen: the hint's light, the pace of the
// demonstration, the word that a search is under way, the solve's sentences.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

// Calls a function once a time has passed, and tells the time: on Qt's
// timers and the steady clock in the program, on a clock a test moves.
class HelpClock {
 public:
  virtual ~HelpClock() = default;
  // Calls `then` after `delay`, unless `context` has gone first.
  virtual void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> then) = 0;
  // The time now, counted from any fixed moment.
  virtual std::chrono::milliseconds now() const = 0;
};

// The program's own clock: Qt's timers and the steady clock.
std::shared_ptr<HelpClock> systemHelpClock();

// The help's times, and the clock they are counted on.
struct HelpTimes {
  // An answer not ready by then is said to be searched for.
  std::chrono::milliseconds searchingAfter{300};
  // How long the hinted tile is drawn in the hint's colour.
  std::chrono::milliseconds hintLight{1500};
  // Between the demonstration's slides: about four a second.
  std::chrono::milliseconds demonstrationStep{250};
  // How long each of the solve's sentences stands before the next.
  std::chrono::milliseconds sentence{2500};
  // Empty: the program's own (systemHelpClock()).
  std::shared_ptr<HelpClock> clock;
};

// Tells assistive technology what changed: every accessibility event of the
// program goes out through here.
#pragma once

#include <QAccessible>
#include <functional>

class QWidget;

void announce(QAccessibleEvent& event);

// Whether the platform's bridge gives a focus event on a widget with
// children to the child that says it has the focus, as UI Automation's
// does (AT-SPI's tells the widget itself).
bool focusGoesToFocusedChild();

// Whether a reader is told through Windows UI Automation. Its clients keep
// no copy of the program's elements: they ask an element what it says when
// they come to its event, which may be after the element has changed.
// AT-SPI's readers keep a copy, which the program's events keep up to date.
bool throughUiAutomation();

// While one lives, no focus change inside `window` is told, neither the
// program's nor Qt's own: a burst (the shuffle) during which the window
// gets the focus back would have the reader hear a board that is gone a
// moment later. What is told after it says where the focus is. Other
// windows (a dialog open meanwhile) are told as ever.
class QuietFocus {
 public:
  explicit QuietFocus(const QWidget* window);
  ~QuietFocus();
  QuietFocus(const QuietFocus&) = delete;
  QuietFocus& operator=(const QuietFocus&) = delete;

  // Whether one lives for the window: its focused child is then none, as
  // the platform would otherwise give the reader it with the window's
  // activation.
  static bool holds(const QWidget* window);

 private:
  const QWidget* const window_;
};

// While one lives, no event of `window` reaches a reader through UI
// Automation: a window whose texts and lines are put in as it is shown has
// no focus yet, and a Windows reader would say each change (a text, a line
// chosen, that line's focus) before the window, which it then reads whole
// with its focus. Elsewhere the events go out as ever: the copy an AT-SPI
// reader keeps would miss them.
class QuietBuilding {
 public:
  explicit QuietBuilding(const QWidget* window);
  ~QuietBuilding();
  QuietBuilding(const QuietBuilding&) = delete;
  QuietBuilding& operator=(const QuietBuilding&) = delete;

 private:
  const QWidget* const window_;
};

// Sees every event announced, whether or not a screen reader listens (the
// platform drops them when none does). For tests; null to stop.
void setAnnouncementListener(std::function<void(const QAccessibleEvent&)> listener);

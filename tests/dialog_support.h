// Helpers of the dialog tests: answering modal windows from inside their
// modal run, as a player would, and checking that no caption is clipped.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <functional>
#include <ostream>

#include "frame/flatbutton.h"
#include "frame/formframe.h"
#include "tests/window_support.h"

// Acts once on the window that is modal when the next event loop runs: the
// modal run that the test's next action starts, or none when no modal run
// starts (then `act` sees null, e.g. from inside a shuffle's event
// processing). Dropping it cancels an act that has not run.
class OnModal {
 public:
  explicit OnModal(std::function<void(QWidget*)> act) : act_(std::move(act)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      seen_ = QApplication::activeModalWidget();
      ran_ = true;
      act_(seen_);
    });
    timer_.start(0);
  }
  bool ran() const { return ran_; }
  // The window it acted on (null if there was none or it is gone).
  QWidget* seen() const { return seen_; }

 private:
  std::function<void(QWidget*)> act_;
  QTimer timer_;
  QPointer<QWidget> seen_;
  bool ran_ = false;
};

// Runs `act` on the modal dialog of type T once it is up; the modal run
// blocks the test until then. Any other modal dialog is closed, so that a
// failing test cannot hang.
template <class T>
void whenModal(std::function<void(T*)> act, int triesLeft = 200) {
  QTimer::singleShot(10, [act = std::move(act), triesLeft] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<T*>(modal)) return act(dialog);
    if (modal) {
      ADD_FAILURE() << "an unexpected modal " << modal->metaObject()->className();
      modal->close();
    } else if (triesLeft > 0) {
      whenModal<T>(act, triesLeft - 1);
    } else {
      ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " came up";
    }
  });
}

// Every caption of a shown window fits its control with the window's real
// fonts: the title ends before the close button, a fixed label holds its
// text, a button's caption stays inside the button's frame.
inline void expectCaptionsFit(QWidget* window, const std::string& context) {
  FormFrame* frame = FormFrame::of(window);
  ASSERT_NE(frame, nullptr);
  for (const QLabel* title : {frame->Label1, frame->Label2})
    EXPECT_LE(title->geometry().right(), frame->btnClose->x()) << context << ": title " << title->text().toStdString();
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (label == frame->Label1 || label == frame->Label2) continue;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
        << context << ": " << label->objectName().toStdString() << " \"" << label->text().toStdString() << '"';
  }
  for (const FlatButton* button : window->findChildren<FlatButton*>()) {
    // The label is drawn inside the button's frame.
    const int frameWidth = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->caption());
    EXPECT_LE(text.width(), button->width() - 2 * frameWidth)
        << context << ": " << button->objectName().toStdString() << " \"" << button->caption().toStdString() << '"';
    EXPECT_LE(text.height(), button->height() - 2 * frameWidth)
        << context << ": " << button->objectName().toStdString();
  }
}

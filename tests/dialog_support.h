// Helpers of the dialog tests: a dialog handed its game data and services,
// answering modal windows from inside their modal run, as a player would,
// and checking that no caption is clipped.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "dialogs/framed_dialog.h"
#include "frame/flatbutton.h"
#include "frame/formframe.h"
#include "tests/window_support.h"

// A dialog of type Dialog as the program makes it. By default it is handed
// game data of its own (an empty records table, language `lngNum` of
// `languageFile`) and services that note what it tells, over an owner that
// stands for the main window; or it is made over a real main window, as that
// window's buttons make it.
template <class Dialog>
struct DialogHarness {
  explicit DialogHarness(std::filesystem::path languageFile = {}, int lngNum = 1) : data(ownData) {
    ownData.LngNum = lngNum;
    ownData.RecordUser.fill(EmptyRecordName);
    ownData.RecordNum.fill(EmptyRecordCount);
    DialogServices services{std::move(languageFile), [this](int number) { languagesChanged.push_back(number); },
                            [this] { ++colorsChanged; }};
    dialog = std::make_unique<Dialog>(&owner, data, std::move(services));
  }
  template <class MainWindow>
  explicit DialogHarness(MainWindow& main) : data(main) {
    dialog = std::make_unique<Dialog>(&main, main, main.dialogServices());
  }
  DialogHarness(const DialogHarness&) = delete;
  DialogHarness& operator=(const DialogHarness&) = delete;

  // Shows the dialog as the program does.
  DialogHarness& show() {
    dialog->show();
    return *this;
  }
  Dialog* operator->() const { return dialog.get(); }
  Dialog* get() const { return dialog.get(); }

  QWidget owner;
  GameData ownData;
  GameData& data;                     // the data the dialog was handed
  std::vector<int> languagesChanged;  // each "language changed" it told
  int colorsChanged = 0;              // each "colours changed" it told
  std::unique_ptr<Dialog> dialog;
};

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
// text in its width and height and stays inside the frame, a button's
// caption stays inside the button's frame, a list row inside its list.
inline void expectCaptionsFit(QWidget* window, const std::string& context) {
  FormFrame* frame = FormFrame::of(window);
  ASSERT_NE(frame, nullptr);
  for (const QLabel* title : {frame->Label1, frame->Label2})
    EXPECT_LT(title->geometry().right(), frame->btnClose->x()) << context << ": title " << title->text().toStdString();
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (label == frame->Label1 || label == frame->Label2) continue;
    const std::string name =
        context + ": " + label->objectName().toStdString() + " \"" + label->text().toStdString() + '"';
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
    EXPECT_LE(label->fontMetrics().height(), label->height()) << name;
    EXPECT_LE(label->mapTo(window, label->rect().topRight()).x(), window->width() - 3) << name << ": inside the frame";
  }
  for (const QListWidget* list : window->findChildren<QListWidget*>())
    for (int row = 0; row < list->count(); ++row)
      EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(row)->text()), list->viewport()->width())
          << context << ": " << list->objectName().toStdString() << " row " << row;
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

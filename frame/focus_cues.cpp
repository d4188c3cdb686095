// The keyboard cues: one state for the whole program.
#include "frame/focus_cues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool shown = false;

class CueWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Runs before the receiving object's own handling, so after Tab or an arrow the cues are already
  // on when the widget gets the key. Returning false lets the event travel on.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        switch (static_cast<QKeyEvent*>(event)->key()) {
          case Qt::Key_Tab:
          case Qt::Key_Backtab:
          case Qt::Key_Left:
          case Qt::Key_Right:
          case Qt::Key_Up:
          case Qt::Key_Down:
            setFocusCuesShown(true);
            break;
          default:
            break;
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        setFocusCuesShown(false);
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

void watchFocusCues() {
  // Each FlatButton constructor calls this. The mark sits on the application object, which also
  // owns the watcher, so a later application object would get its own.
  if (qApp->property("kvadronFocusCues").toBool()) return;
  qApp->setProperty("kvadronFocusCues", true);
  qApp->installEventFilter(new CueWatcher(qApp));
}

bool focusCuesShown() { return shown; }

void setFocusCuesShown(bool show) {
  // Repeated arrow presses or clicks end here without a repaint.
  if (show == shown) return;
  shown = show;
  // The focused control draws its cue, or stops drawing it.
  if (QWidget* focused = QApplication::focusWidget()) focused->update();
}

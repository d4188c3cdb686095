// The list's current line, told when the list takes the focus.
#include "frame/list_focus.h"

#include <QEvent>
#include <QListView>
#include <QPointer>

#include "frame/announce.h"

namespace {

class LineTeller : public QObject {
 public:
  explicit LineTeller(QListView* list) : QObject(list), list_(list) { list->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // A platform that gives the list's focus to its current line has told
    // the line already.
    if (event->type() != QEvent::FocusIn || focusGoesToFocusedChild()) return false;
    // After the platform has announced the list's own focus.
    QMetaObject::invokeMethod(
        this,
        [list = list_] {
          if (!list || !list->hasFocus() || !list->currentIndex().isValid()) return;
          QAccessibleEvent focus(list.data(), QAccessible::Focus);
          focus.setChild(list->currentIndex().row());
          announce(focus);
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  QPointer<QListView> list_;
};

}  // namespace

void tellCurrentLineOnFocus(QListView* list) { new LineTeller(list); }

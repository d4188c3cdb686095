/*
 * Answers an accessibility client's questions about a QLineEdit from the live widget, keeping no
 * copy of its text, cursor or selection. installLineEditAccessible registers a factory that builds
 * the object for an edit, and the client reaches the text interfaces through interface_cast. Reads
 * of text go through shown(), so their offsets count characters of the displayed string, while
 * changes to the text are written to the edit itself and dropped when it is read-only.
 */
#include "frame/line_edit_accessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

#include "frame/accessible_factory.h"

namespace {

class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  // Falls back in steps: an empty value is left to Qt's own answer, and a description that is
  // still empty becomes the placeholder.
  QString text(QAccessible::Text t) const override {
    QString text;
    if (t == QAccessible::Value) text = shown();
    if (text.isEmpty()) text = QAccessibleWidget::text(t);
    if (text.isEmpty() && t == QAccessible::Description) text = edit()->placeholderText();
    return text;
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
      return;
    }
    if (!edit()->isReadOnly()) edit()->setText(text);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.selectableText = true;
    // Any echo mode but Normal counts as a password, NoEcho and PasswordEchoOnEdit included, the
    // same test hidden() makes.
    state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
    return state;
  }
  // The casts are needed: each base class sits at its own address inside the object, and a void*
  // carries no type to correct it by, so a plain `this` would give the caller a wrong pointer.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The text interface, on the text as shown (a password's echo, not the
  // password).
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // Without a selection selectionStart() gives -1; the caller gets the zeros set above instead.
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = edit()->selectionEnd();
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) edit()->deselect();
  }
  // QLineEdit takes a start and a length: 2 to 5 selects three characters from offset 2. An edit
  // has one selection, so any index but 0 is ignored.
  void setSelection(int index, int start, int end) override {
    if (index == 0) edit()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int start, int end) const override {
    const QString text = shown();
    start = std::clamp(start, 0, int(text.size()));
    // A negative end means the end of the text, and an end before the start gives an empty string:
    // of "Игрок", (1, -1) gives "грок" and (3, 1) gives nothing.
    end = end < 0 ? int(text.size()) : std::clamp(end, start, int(text.size()));
    return text.mid(start, end - start);
  }
  int characterCount() const override { return int(shown().size()); }
  QRect characterRect(int offset) const override {
    const QString text = shown();
    if (offset < 0 || offset >= text.size()) return {};
    // Measured from the cursor, which stands where the edit has scrolled.
    const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(edit()->font());
    // With the cursor at position 5 drawn at x = 40 and characters 8 pixels wide, offset 2 lies at
    // 40 + 16 - 40 = 16.
    const int x = cursor.x() + metrics.horizontalAdvance(text.left(offset)) -
                  metrics.horizontalAdvance(text.left(edit()->cursorPosition()));
    const QRect local(x, cursor.y(), metrics.horizontalAdvance(text.at(offset)), cursor.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = edit()->mapFromGlobal(point);
    return edit()->rect().contains(local) ? edit()->cursorPositionAt(local) : -1;
  }
  void scrollToSubstring(int start, int end) override {
    // Moving the cursor is what scrolls the edit. The start comes last, so it is in view even when
    // the range is wider than the edit; the cursor stays there.
    edit()->setCursorPosition(end);
    edit()->setCursorPosition(start);
  }
  // A line edit has no attributes: its whole text is one run of none.
  QString attributes(int offset, int* start, int* end) const override {
    const int count = characterCount();
    // The offset just past the last character is accepted, since the cursor can stand there.
    if (offset < 0 || offset > count) {
      *start = *end = -1;
      return {};
    }
    *start = 0;
    *end = count;
    return {};
  }
  // -2 stands for the cursor; what a password hides is no words.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (hidden(start, end)) return {};
    return QAccessibleTextInterface::textBeforeOffset(at(offset), type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (hidden(start, end)) return {};
    return QAccessibleTextInterface::textAfterOffset(at(offset), type, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (hidden(start, end)) return {};
    return QAccessibleTextInterface::textAtOffset(at(offset), type, start, end);
  }

  void deleteText(int start, int end) override { replaceText(start, end, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Deleting passes an empty text and inserting an empty range. Replacing 1 to 3 of "abcd" with
  // "X" gives "aXd" and puts the cursor at 2, after the new text; setText alone would leave it at
  // the end.
  void replaceText(int start, int end, const QString& text) override {
    if (edit()->isReadOnly()) return;
    QString now = edit()->text();
    start = std::clamp(start, 0, int(now.size()));
    end = std::clamp(end, start, int(now.size()));
    edit()->setText(now.replace(start, end - start, text));
    edit()->setCursorPosition(start + int(text.size()));
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
  QString shown() const {
    return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : edit()->displayText();
  }
  int at(int offset) const { return offset == -2 ? edit()->cursorPosition() : offset; }
  // Sets the bounds to -1 only when it returns true; otherwise the base class call that follows
  // fills them.
  bool hidden(int* start, int* end) const {
    if (edit()->echoMode() == QLineEdit::Normal) return false;
    *start = *end = -1;
    return true;
  }
};

QAccessibleInterface* lineEditInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("QLineEdit")) return nullptr;
  auto* edit = qobject_cast<QLineEdit*>(object);
  return edit ? new LineEditAccessible(edit) : nullptr;
}

}  // namespace

void installLineEditAccessible() { installAccessibleFactory(lineEditInterface); }

// The shared window frame: construction, dragging, centring, key routing.
#include "frame/formframe.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "frame/accelerators.h"
#include "frame/fonts.h"
#include "frame/hints.h"
#include "frame/system_move.h"

// Routes every key press that reaches one of the program's windows: first
// to the window's key preview, then to its button accelerators. It works on
// the key event as the platform hands it to the window, before any control.
class KeyRouter : public QObject {
 public:
  using QObject::QObject;

  static void ensureInstalled() {
    if (qApp->property("kvadronKeyRouter").toBool()) return;
    qApp->setProperty("kvadronKeyRouter", true);
    qApp->installEventFilter(new KeyRouter(qApp));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
    QWidget* form = formOf(static_cast<QWindow*>(watched));
    FormFrame* frame = FormFrame::of(form);
    if (!frame) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (frame->keyPreview_) frame->keyPreview_(key);
    return pressAccelerator(form, *key);
  }

 private:
  static QWidget* formOf(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowHandle() == window) return w;
    return nullptr;
  }
};

FormFrame::FormFrame(QWidget* form, QSize clientSize, const QString& title, int closeLeft)
    : QObject(form),
      Panel(new BevelPanel(form)),
      LineShape(new RectShape(Panel)),
      Label1(new QLabel(Panel)),
      Label2(new QLabel(Panel)),
      btnClose(
          makeButton(Panel, "btnClose", QStringLiteral("X"), QStringLiteral("Закрыть"), QRect(closeLeft, 4, 20, 20))),
      form_(form) {
  setObjectName(QStringLiteral("FormFrame"));
  useClassicPalette();
  form->setWindowFlag(Qt::FramelessWindowHint, true);
  form->setFixedSize(clientSize);
  form->setFont(pixelFont(uiFamily, 11));

  Panel->setObjectName(QStringLiteral("Panel"));
  Panel->setGeometry(QRect(QPoint(0, 0), clientSize));
  Panel->setBevels(BevelPanel::Bevel::Raised, BevelPanel::Bevel::None, 2);

  LineShape->setObjectName(QStringLiteral("LineShape"));
  LineShape->setGeometry(2, 2, clientSize.width() - 4, 24);
  LineShape->setBrushColor(colorRGB(159, 159, 255));
  LineShape->setPenColor(clBlue);
  LineShape->setCursor(Qt::DragMoveCursor);

  const QFont titleFont = pixelFont(uiFamily, 13, true);
  for (auto [label, name, pos, color] : {std::tuple{Label1, "Label1", QPoint(18, 6), colorRGB(223, 223, 223)},
                                         std::tuple{Label2, "Label2", QPoint(16, 7), clCaptionBlue}}) {
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(titleFont);
    label->move(pos);
    label->setCursor(Qt::DragMoveCursor);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, toQColor(color));
    label->setPalette(pal);
    label->installEventFilter(this);
  }
  Label2->raise();
  btnClose->raise();
  // The strip and the pale copy of the title are drawn only for their look.
  Panel->leaveUnread(LineShape);
  Panel->leaveUnread(Label1);
  LineShape->installEventFilter(this);
  form->installEventFilter(this);
  setTitle(title);
  KeyRouter::ensureInstalled();
  // Placed before the platform window exists: a window first moved from
  // inside its show event is taken by Qt to stand at (0, 0) until it is
  // moved again, so hints and the first drag would go wrong.
  centreOnScreen();
}

FormFrame* FormFrame::of(const QWidget* form) {
  return form ? form->findChild<FormFrame*>(QStringLiteral("FormFrame"), Qt::FindDirectChildrenOnly) : nullptr;
}

void FormFrame::setTitle(const QString& title) {
  for (QLabel* label : {Label1, Label2}) {
    label->setText(title);
    label->resize(label->fontMetrics().horizontalAdvance(title) + 1, 16);
  }
  // Task switchers and screen readers show the window system's title.
  form_->setWindowTitle(title);
}

bool FormFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_) {
    if (event->type() == QEvent::Show && !event->spontaneous()) centreOnScreen();
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    LineShapeMouseDown(static_cast<QMouseEvent*>(event)->button());
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The release reached the window, so the window manager has not taken
    // the pointer: a quick click, whose move must not begin after it.
    cancelSystemMove(form_->windowHandle());
    return true;
  }
  return false;
}

void FormFrame::LineShapeMouseDown(Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  // The window manager moves the window as if its own caption had been
  // grabbed; a double-click starts the same move and never maximises.
  startSystemMove(form_->windowHandle());
  emit dragStarted();
}

void FormFrame::centreOnScreen() {
  const QScreen* screen = form_->screen() ? form_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  form_->move(centredIn(screen->availableGeometry(), form_->size()));
}

QPoint centredIn(const QRect& area, QSize size) {
  // A window larger than the area keeps its top-left corner, and so its
  // strip, the only way to drag it, inside the area.
  return {area.left() + std::max(0, (area.width() - size.width()) / 2),
          area.top() + std::max(0, (area.height() - size.height()) / 2)};
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry, const QFont& font,
                  TColor color, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setGeometry(geometry);
  label->setFont(font);
  label->setAlignment(alignment);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, toQColor(color));
  label->setPalette(pal);
  return label;
}

FlatButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint, QRect geometry) {
  auto* button = new FlatButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setCaption(caption);
  setHint(button, hint);
  button->setGeometry(geometry);
  return button;
}

BevelPanel* makePanel(QWidget* parent, const char* name, QRect geometry, BevelPanel::Bevel outer,
                      BevelPanel::Bevel inner, int borderWidth) {
  auto* panel = new BevelPanel(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setGeometry(geometry);
  panel->setBevels(outer, inner, 1, borderWidth);
  return panel;
}

QPlainTextEdit* makeInfoMemo(QWidget* parent, const char* name, QRect geometry) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QLatin1String(name));
  memo->setGeometry(geometry);
  memo->setReadOnly(true);
  // A caret the arrows move, as a read-only memo has on Windows: a screen
  // reader reads the line it comes to, and reads on from it.
  memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setFont(pixelFont(uiFamily, 11));
  QPalette pal = memo->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, toQColor(clWhite));
    pal.setColor(group, QPalette::Text, toQColor(clBlack));
  }
  memo->setPalette(pal);
  return memo;
}

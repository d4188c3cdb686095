// The shared flat button and what a screen reader makes of it.
#include "frame/flatbutton.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

#include "frame/accessible_factory.h"
#include "frame/colors.h"
#include "frame/focus_cues.h"
#include "frame/fonts.h"

namespace {

// A caption as a screen reader says it: without the '&' that marks the
// accelerator ("&&" stands for a plain '&').
QString spokenCaption(const QString& caption) {
  QString spoken;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && ++i == caption.size()) break;
    spoken += caption[i];
  }
  return spoken;
}

// A push button whose press runs after the action has returned: the click
// may open a modal window, and a screen reader that waits for its reply
// until that window closes gives up on it.
class FlatButtonAccessible : public QAccessibleWidget {
 public:
  explicit FlatButtonAccessible(FlatButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return spokenCaption(button()->caption());
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action != pressAction() || !button()->isEnabled()) return;
    FlatButton* pressed = button();
    QMetaObject::invokeMethod(
        pressed,
        [pressed] {
          if (pressed->isEnabled() && pressed->isVisible()) pressed->click();
        },
        Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  FlatButton* button() const { return static_cast<FlatButton*>(widget()); }
};

QAccessibleInterface* flatButtonInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("FlatButton")) return nullptr;
  auto* button = qobject_cast<FlatButton*>(object);
  return button ? new FlatButtonAccessible(button) : nullptr;
}

}  // namespace

FlatButton::FlatButton(QWidget* parent) : QToolButton(parent) {
  installAccessibleFactory(flatButtonInterface);
  watchFocusCues();
  setAutoRaise(true);
  setFocusPolicy(Qt::TabFocus);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setCursor(Qt::PointingHandCursor);
  setFont(pixelFont(uiFamily, 11, true));
  QPalette pal = palette();
  pal.setColor(QPalette::Active, QPalette::ButtonText, toQColor(clCaptionBlue));
  pal.setColor(QPalette::Inactive, QPalette::ButtonText, toQColor(clCaptionBlue));
  setPalette(pal);
}

void FlatButton::setCaption(const QString& caption) {
  setText(caption);
  // setText makes a Qt mnemonic; the windows' accelerator rules replace it.
  setShortcut(QKeySequence());
}

void FlatButton::initStyleOption(QStyleOptionToolButton* option) const {
  QToolButton::initStyleOption(option);
  // The style's own focus frame is faint on the strip's blue: paintEvent
  // draws the cue instead.
  option->state &= ~QStyle::State_HasFocus;
}

void FlatButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  if (!hasFocus() || !focusCuesShown()) return;
  // Windows' focus cue, in the caption's colour: a dotted frame inside the button.
  QPainter painter(this);
  QPen pen(palette().color(QPalette::ButtonText));
  pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

void FlatButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A focus the player cannot see is pressed by no key: the window has the
  // key instead (a dialog's Enter is its Close button).
  if ((enter || event->key() == Qt::Key_Space) && !focusCuesShown()) {
    event->ignore();
    return;
  }
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    if (isEnabled()) click();
    return;
  }
  QToolButton::keyPressEvent(event);
}

bool FlatButton::focusNextPrevChild(bool next) {
  if (!isEnabled() && hasFocus()) return true;
  return QToolButton::focusNextPrevChild(next);
}

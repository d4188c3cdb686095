// The borderless frame every window of the program wears: the bevelled frame
// panel, the drag strip with its two-label title, and the close button.
#pragma once

#include <QLabel>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

#include "frame/bevelpanel.h"
#include "frame/flatbutton.h"
#include "frame/rectshape.h"

class QKeyEvent;
class QPlainTextEdit;

class FormFrame : public QObject {
  Q_OBJECT

 public:
  // Makes `form` a borderless window of `clientSize`, centred on the screen
  // whenever it is shown, and builds the frame on it. `closeLeft` is the
  // close button's left edge.
  FormFrame(QWidget* form, QSize clientSize, const QString& title, int closeLeft);

  // The frame of a window built with one, or null.
  static FormFrame* of(const QWidget* form);

  // Both title labels take the text, and so does the window's own title;
  // the labels size themselves to it.
  void setTitle(const QString& title);
  QString title() const { return Label2->text(); }

  // A key handler that sees every key press of the window before its
  // controls and its accelerators do (the main window's tile keys).
  void setKeyPreview(std::function<void(QKeyEvent*)> handler) { keyPreview_ = std::move(handler); }

  // The frame panel; every other control of the window lies on it.
  BevelPanel* const Panel;
  RectShape* const LineShape;
  QLabel* const Label1;  // the pale copy, drawn below
  QLabel* const Label2;  // the blue title, drawn above
  FlatButton* const btnClose;

 signals:
  // The window manager was asked to move the window with the pointer.
  void dragStarted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class KeyRouter;

  void LineShapeMouseDown(Qt::MouseButton button);
  void centreOnScreen();

  QWidget* const form_;
  std::function<void(QKeyEvent*)> keyPreview_;
};

// Where a window of `size` stands centred in a screen's available `area`;
// never above or left of the area, so its strip stays within reach.
QPoint centredIn(const QRect& area, QSize size);

// The controls of the windows, each named and at its fixed place.

// A plain text label: never rich text, never a link.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry, const QFont& font,
                  TColor color, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// A flat button with its caption and hint.
FlatButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint, QRect geometry);

// A bevelled panel (bevels one pixel wide).
BevelPanel* makePanel(QWidget* parent, const char* name, QRect geometry, BevelPanel::Bevel outer,
                      BevelPanel::Bevel inner = BevelPanel::Bevel::None, int borderWidth = 0);

// A memo of the information windows: read-only, white, black 11-pixel text,
// word wrap, a vertical scroll bar, no frame.
QPlainTextEdit* makeInfoMemo(QWidget* parent, const char* name, QRect geometry);

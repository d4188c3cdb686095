// The board panel and its screen-reader table: one interface for the board,
// one for each of its cells.
#include "frame/boardpanel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cassert>
#include <utility>

#include "frame/accessible_factory.h"
#include "frame/announce.h"
#include "frame/text_fill.h"

namespace {

// One cell of the board, at a fixed row and column; what it says comes
// from the panel standing in it at the time.
class BoardCellAccessible : public QAccessibleInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
 public:
  // A twin is the cell's second interface (see BoardPanel::focusReadingCell).
  BoardCellAccessible(BoardPanel* board, int index, bool twin) : board_(board), index_(index), twin_(twin) {}

  bool isValid() const override { return board_ != nullptr; }
  // A cell is no object of its own; the panels move from cell to cell.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return board_ ? board_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(board_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (!board_) return {};
    if (t == QAccessible::Name) return board_->spokenName(index_, twin_);
    if (t == QAccessible::Description) return board_->cellDescription(index_, twin_);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!board_) return {};
    const QRect cell = board_->cellRect(rowIndex(), columnIndex());
    // A screen reader takes two objects of one role, name and place for one
    // and the same: the twin stands a pixel short of the cell's corner.
    return QRect(board_->mapToGlobal(cell.topLeft()), cell.size() - (twin_ ? QSize(1, 1) : QSize(0, 0)));
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = !board_ || !board_->isVisible();
    state.disabled = !board_ || !board_->isEnabled();
    state.focusable = true;
    state.focused = board_ && board_->hasFocus() && board_->readingCell() == index_;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return board_ ? index_ % board_->columns() : -1; }
  int rowIndex() const override { return board_ ? index_ / board_->columns() : -1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }
  int index() const { return index_; }

  QStringList actionNames() const override { return shownPanel() ? QStringList{pressAction()} : QStringList{}; }
  // The click runs after the action has returned: it may open a modal
  // window, which would keep the screen reader waiting for the reply.
  void doAction(const QString& action) override {
    BevelPanel* panel = shownPanel();
    if (action != pressAction() || !panel || !panel->isEnabled()) return;
    QMetaObject::invokeMethod(
        panel, [panel] { emit panel->clicked(); }, Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  BevelPanel* shownPanel() const {
    BevelPanel* panel = board_ ? board_->panelAt(rowIndex(), columnIndex()) : nullptr;
    return panel && !panel->isHidden() ? panel : nullptr;
  }

  QPointer<BoardPanel> board_;
  const int index_;
  const bool twin_;
};

// The board as a table of its cells. Its panels are not its children here:
// each cell stands for the panel in it.
class BoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit BoardAccessible(BoardPanel* board) : QAccessibleWidget(board, QAccessible::Table) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description) return board()->told();
    if (t == QAccessible::Name && !board()->entering().isEmpty()) return board()->entering();
    return QAccessibleWidget::text(t);
  }
  // The board holds the keyboard focus, but the cell at the reading place is
  // the one element that says it has it: a reader that finds two focused
  // elements cannot tell where it is.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.focused = false;
    return state;
  }
  int childCount() const override { return board()->rows() * board()->columns(); }
  QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < childCount() ? board()->cellInterface(index) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* cell = dynamic_cast<const BoardCellAccessible*>(child);
    return cell && cell->table() == this ? cell->index() : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* cell = board()->cellInterface(i);
      if (cell->rect().contains(x, y)) return cell;
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    return board()->hasFocus() ? board()->cellInterface(board()->readingCell()) : nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return board()->cellInterface(row * columnCount() + column);
  }
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return board()->columns(); }
  int rowCount() const override { return board()->rows(); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  BoardPanel* board() const { return static_cast<BoardPanel*>(widget()); }
};

QAccessibleInterface* boardInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("BoardPanel")) return nullptr;
  auto* board = qobject_cast<BoardPanel*>(object);
  return board ? new BoardAccessible(board) : nullptr;
}

}  // namespace

BoardPanel::BoardPanel(QWidget* parent, int rows, int columns, QPoint firstCell, int step)
    : BevelPanel(parent),
      rows_(rows),
      columns_(columns),
      firstCell_(firstCell),
      step_(step),
      cellIds_(std::size_t(2 * rows * columns), 0),
      twins_(std::size_t(rows * columns), 0) {
  installAccessibleFactory(boardInterface);
  setFocusPolicy(Qt::StrongFocus);
}

BoardPanel::~BoardPanel() {
  for (const QAccessible::Id id : cellIds_)
    if (id) QAccessible::deleteAccessibleInterface(id);
}

QRect BoardPanel::cellRect(int row, int column) const {
  return QRect(firstCell_ + QPoint(column * step_, row * step_), QSize(step_, step_));
}

BoardPanel::Cell BoardPanel::cellOf(const QWidget* panel) const {
  const int index = cellIndexOf(panel);
  return index < 0 ? Cell{-1, -1} : Cell{index / columns_, index % columns_};
}

BevelPanel* BoardPanel::panelAt(int row, int column) const {
  const QPoint place = cellRect(row, column).topLeft();
  for (QObject* child : children()) {
    auto* panel = qobject_cast<BevelPanel*>(child);
    if (panel && panel->pos() == place) return panel;
  }
  return nullptr;
}

void BoardPanel::setCellText(const QString& text) {
  cellText_ = text;
  allCellsChanged();
}

void BoardPanel::setEmptyCellText(const QString& text) {
  emptyCellText_ = text;
  allCellsChanged();
}

void BoardPanel::setPanelDescription(const QWidget* panel, const QString& text) {
  panelDescriptions_[panel] = speakable(text);
}

QString BoardPanel::cellName(int row, int column) const {
  const BevelPanel* panel = panelAt(row, column);
  const QString r = QString::number(row + 1), c = QString::number(column + 1);
  if (!panel || panel->isHidden()) return speakable(fillIn(emptyCellText_, {r, c}));
  return speakable(fillIn(cellText_, {r, c, panel->caption()}));
}

void BoardPanel::tell(const QString& text, std::initializer_list<const QWidget*> changed, bool brief) {
  setEntering({});
  told_ = speakable(text);
  for (const QWidget* panel : changed)
    if (const int index = cellIndexOf(panel); index >= 0) announceCell(index);
  QAccessibleEvent board(this, QAccessible::DescriptionChanged);
  announce(board);
  if (told_.isEmpty()) return;
  if (!hasFocus()) {
    // Said when the focus comes back to the board and the reader to the cell.
    toldBy_[twins_[std::size_t(readingCell_)]] = {told_, brief};
    return;
  }
  focusReadingCell(told_, brief);
}

void BoardPanel::note(const QString& text) {
  setEntering({});
  told_ = speakable(text);
  QAccessibleEvent told(this, QAccessible::DescriptionChanged);
  announce(told);
}

void BoardPanel::amend(const QString& text) {
  told_ = speakable(text);
  if (!entering_.isEmpty()) setEntering(told_);
  Told& told = toldBy_[twins_[std::size_t(readingCell_)]];
  if (told.text.isEmpty()) return;
  told.text = told_;
  QAccessibleEvent board(this, QAccessible::DescriptionChanged);
  announce(board);
  // A reader keeps what the cell said; a cell's new name it does not speak.
  // (A new description of the cell it is at, it would try to.)
  if (!cellId(readingCell_)) return;
  QAccessibleEvent name(cellInterface(readingCell_), QAccessible::NameChanged);
  announce(name);
}

void BoardPanel::tellAt(const QWidget* panel, const QString& text) {
  moveReadingPlace(cellIndexOf(panel));
  tell(text);
}

void BoardPanel::moveReadingPlace(int index) {
  if (index < 0 || index == readingCell_) return;
  readingCell_ = index;
  // What was told at the cell left behind is over.
  toldBy_ = {};
}

QString BoardPanel::spokenName(int index, bool twin) const {
  const Told& told = toldBy_[twin ? 1 : 0];
  if (index == readingCell_ && !told.text.isEmpty()) return told.text;
  return cellName(index / columns_, index % columns_);
}

BevelPanel* BoardPanel::readingPanel() const {
  BevelPanel* panel = panelAt(readingCell_ / columns_, readingCell_ % columns_);
  return panel && !panel->isHidden() ? panel : nullptr;
}

QString BoardPanel::cellDescription(int index, bool twin) const {
  // What was told comes first, in the cell's name: the cell itself follows it.
  const Told& told = toldBy_[twin ? 1 : 0];
  if (index == readingCell_ && !told.text.isEmpty())
    return told.brief ? QString() : cellName(index / columns_, index % columns_);
  const BevelPanel* panel = panelAt(index / columns_, index % columns_);
  const QString own = panel && !panel->isHidden() ? panelDescriptions_.value(panel) : QString();
  return index == readingCell_ ? sentences(own, status_) : own;
}

void BoardPanel::setStatus(const QString& text) { status_ = speakable(text); }

void BoardPanel::keyPressEvent(QKeyEvent* event) {
  // Reading the board moves no tile: the arrows only move the reading place.
  int row = readingCell_ / columns_, column = readingCell_ % columns_;
  switch (event->key()) {
    case Qt::Key_Left:
      column = std::max(column - 1, 0);
      break;
    case Qt::Key_Right:
      column = std::min(column + 1, columns_ - 1);
      break;
    case Qt::Key_Up:
      row = std::max(row - 1, 0);
      break;
    case Qt::Key_Down:
      row = std::min(row + 1, rows_ - 1);
      break;
    default:
      BevelPanel::keyPressEvent(event);
      return;
  }
  event->accept();
  const int index = row * columns_ + column;
  if (index == readingCell_) return;
  moveReadingPlace(index);
  told_.clear();
  setEntering({});
  focusReadingCell();
}

void BoardPanel::focusInEvent(QFocusEvent* event) {
  BevelPanel::focusInEvent(event);
  // The platform announces the board's own focus after this handler. Where
  // it takes that focus to the reading cell itself, the reader is there
  // with it, and a second event would have the cell said twice.
  if (focusGoesToFocusedChild()) {
    spokenCell_ = readingCell_;
    return;
  }
  // Elsewhere the cell follows the board's focus, unless something told
  // since has taken the reader there; it says what was told while the
  // board had no focus (a tile key pressed on a button).
  comingIn_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!hasFocus() || spokenCell_ >= 0) return;
        const Told told = toldBy_[twins_[std::size_t(readingCell_)]];
        focusReadingCell(told.text, told.brief);
      },
      Qt::QueuedConnection);
}

void BoardPanel::focusReadingCell(const QString& toldNow, bool briefNow) {
  if (!hasFocus()) return;
  QString told = toldNow;
  bool brief = briefNow;
  // Coming from outside the board (a button, a dialog), a reader reads the
  // board, then the table's size and the cell's row, before the cell: what
  // is told first is the board's name meanwhile, and the cell says itself.
  // A focus event held back (the window's shuffle) takes no reader anywhere.
  const bool heard = !QuietFocus::holds(window());
  if (heard && std::exchange(comingIn_, false) && !told.isEmpty()) {
    setEntering(told);
    told.clear();
    brief = false;
  }
  // A screen reader says nothing when the focus goes to the object it is
  // already at: the cell's twin stands in for it this time. Each twin keeps
  // what it was told, which a reader asks for when it comes to the event:
  // a move told after it, or a new game, does not take its place.
  const bool again = readingCell_ == spokenCell_;
  if (again) twins_[std::size_t(readingCell_)] ^= 1;
  toldBy_[twins_[std::size_t(readingCell_)]] = {told, brief};
  // What the reader kept of the twin from its last turn is out of date.
  if (again) announceCell(readingCell_);
  spokenCell_ = readingCell_;
  QAccessibleEvent focus(cellInterface(readingCell_), QAccessible::Focus);
  announce(focus);
}

void BoardPanel::focusOutEvent(QFocusEvent* event) {
  BevelPanel::focusOutEvent(event);
  spokenCell_ = -1;
  // What was told is over once the reader has left the board: coming back,
  // the reader hears the cell as it is.
  told_.clear();
  toldBy_ = {};
  comingIn_ = false;
  setEntering({});
}

void BoardPanel::setEntering(const QString& text) {
  if (text == entering_) return;
  entering_ = text;
  // A reader that keeps names updates the board's; it speaks no change of
  // a name other than the focused object's.
  QAccessibleEvent name(this, QAccessible::NameChanged);
  announce(name);
}

int BoardPanel::cellIndexOf(const QWidget* panel) const {
  const QPoint offset = panel->pos() - firstCell_;
  if (offset.x() % step_ != 0 || offset.y() % step_ != 0) return -1;
  const int row = offset.y() / step_, column = offset.x() / step_;
  return row >= 0 && row < rows_ && column >= 0 && column < columns_ ? row * columns_ + column : -1;
}

void BoardPanel::allCellsChanged() {
  for (int i = 0; i < rows_ * columns_; ++i) announceCell(i);
}

void BoardPanel::tellAllChanged(const QString& text) {
  allCellsChanged();
  tell(text);
}

QAccessible::Id& BoardPanel::cellId(int index) const {
  assert(index >= 0 && index < rows_ * columns_);  // every reading place and told cell is on the board
  return cellIds_[std::size_t(2 * index + twins_[std::size_t(index)])];
}

QAccessibleInterface* BoardPanel::cellInterface(int index) const {
  QAccessible::Id& id = cellId(index);
  if (!id) {
    const bool twin = twins_[std::size_t(index)] != 0;
    id = QAccessible::registerAccessibleInterface(new BoardCellAccessible(const_cast<BoardPanel*>(this), index, twin));
  }
  return QAccessible::accessibleInterface(id);
}

void BoardPanel::announceCell(int index) {
  // Nobody has asked for the cell yet: there is nothing to tell.
  if (!cellId(index)) return;
  QAccessibleInterface* cell = cellInterface(index);
  QAccessibleEvent name(cell, QAccessible::NameChanged);
  announce(name);
  QAccessibleEvent description(cell, QAccessible::DescriptionChanged);
  announce(description);
}

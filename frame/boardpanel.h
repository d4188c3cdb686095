// The board: a bevelled panel whose child panels stand on a grid of square
// cells, which a screen reader sees as a table of those cells. The board
// takes the keyboard focus; its reading place, one cell, is what a screen
// reader is at: the arrow keys move it, and what the board tells is said
// there.
#pragma once

#include <QAccessible>
#include <QHash>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "frame/bevelpanel.h"

class BoardPanel : public BevelPanel {
  Q_OBJECT

 public:
  // `firstCell` is the top-left corner of the cell at row 0, column 0;
  // neighbouring cells lie `step` pixels apart.
  BoardPanel(QWidget* parent, int rows, int columns, QPoint firstCell, int step);
  ~BoardPanel() override;

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // The cell's place in the board.
  QRect cellRect(int row, int column) const;
  // A cell by its row and column, both from 0.
  struct Cell {
    int row, column;
  };
  // The cell where `panel` stands; row and column are -1 when it stands on none.
  Cell cellOf(const QWidget* panel) const;
  // The child panel standing exactly in the cell, or null. A hidden panel
  // there makes the cell an empty one.
  BevelPanel* panelAt(int row, int column) const;

  // The name of a cell: "%1" is its row, "%2" its column (both from 1), "%3"
  // the caption of the panel in it; the empty-cell text serves a cell
  // without a visible panel. A cell's description is that of its panel, and
  // pressing it clicks the panel.
  void setCellText(const QString& text);
  void setEmptyCellText(const QString& text);
  // What the cell holding `panel` says of it. Kept here, not as the panel's
  // accessible description: the panels are no objects of the table, and
  // changing their descriptions would send a screen reader an event each.
  void setPanelDescription(const QWidget* panel, const QString& text);
  QString cellName(int row, int column) const;

  // What the board last told: the result of a move. It is the description
  // of the board, and what the cell at the reading place says first, in its
  // name: while the board has the focus, telling takes the screen reader's
  // focus to that cell (on the same row as before, so that a reader reads
  // no row again), and the cell's own name follows as its description, or
  // nothing when `brief`. The cells where `changed` stand are told of first.
  // An arrow and the focus leaving the board end what was told, so that it
  // is never said again later. What is told is said without the symbols a
  // reader would name.
  void tell(const QString& text, std::initializer_list<const QWidget*> changed = {}, bool brief = false);
  // Moves the reading place to the cell where `panel` stands, then tells.
  void tellAt(const QWidget* panel, const QString& text);
  // Tells without taking the screen reader's focus anywhere.
  void note(const QString& text);
  // What the cell at the reading place says from now on in place of what
  // was told there, without telling it again.
  void amend(const QString& text);
  QString told() const { return told_; }

  // The cell (row by row) the screen reader is at.
  int readingCell() const { return readingCell_; }
  // What cell `index` says, by the interface standing for it (`twin`, see
  // focusReadingCell): at the reading place, what was told, then the cell's
  // name; else its name, then the description of the panel standing there,
  // followed at the reading place by the status.
  QString spokenName(int index, bool twin) const;
  QString cellDescription(int index, bool twin = false) const;
  // What the reading place says when nothing is told, as a screen reader's
  // "where am I" asks for it: the state of the game.
  void setStatus(const QString& text);

  // Every cell may have changed (after a shuffle, or new texts).
  void allCellsChanged();
  // As allCellsChanged, and `text` told at the reading place: the cells
  // are told of first, the reading place's own description by the text.
  void tellAllChanged(const QString& text);

  // What the board says in its own name, or empty for its accessible name:
  // when the focus comes back to the board with something told while it
  // was away (a tile key on a button, a new game under a dialog), a screen
  // reader that reads the board and its row before the cell it comes to
  // hears the told text first, there, and the cell says only itself. Until
  // the next arrow, telling or the focus leaving.
  QString entering() const { return entering_; }

  // The panel shown in the cell at the reading place, or null for an empty cell.
  BevelPanel* readingPanel() const;

  // The screen reader's view of cell `index` (row by row).
  QAccessibleInterface* cellInterface(int index) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void announceCell(int index);
  void moveReadingPlace(int index);
  // The id of the interface that stands for the cell now; 0 until made.
  QAccessible::Id& cellId(int index) const;
  int cellIndexOf(const QWidget* panel) const;  // -1 off the grid
  // The screen reader's focus goes to the cell at the reading place, which
  // says `told` first.
  void focusReadingCell(const QString& toldNow = {}, bool briefNow = false);
  void setEntering(const QString& text);

  const int rows_;
  const int columns_;
  const QPoint firstCell_;
  const int step_;
  QString cellText_;
  QString emptyCellText_;
  QString told_;
  // What each of the reading place's two interfaces was told.
  struct Told {
    QString text;
    bool brief = false;
  };
  std::array<Told, 2> toldBy_;
  QString status_;
  QString entering_;
  bool comingIn_ = false;  // the focus has come from outside, and no cell has had it since
  QHash<const QWidget*, QString> panelDescriptions_;
  int readingCell_ = 0;
  int spokenCell_ = -1;  // the cell last given the screen reader's focus
  // Two interfaces for each cell, made when first asked for; twins_ says
  // which of the two stands for the cell now.
  mutable std::vector<QAccessible::Id> cellIds_;
  std::vector<std::uint8_t> twins_;
};

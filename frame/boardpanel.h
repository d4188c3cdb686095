// The board: a bevelled panel whose child panels stand on a grid of square
// cells, which a screen reader sees as a table of those cells.
#pragma once

#include <QAccessible>
#include <QPoint>
#include <QString>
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
  // The child panel standing exactly in the cell, or null. A hidden panel
  // there makes the cell an empty one.
  BevelPanel* panelAt(int row, int column) const;

  // The name of a cell: "%1" is its row, "%2" its column (both from 1), "%3"
  // the caption of the panel in it; the empty-cell text serves a cell
  // without a visible panel. A cell's description is that of its panel, and
  // pressing it clicks the panel.
  void setCellText(const QString& text);
  void setEmptyCellText(const QString& text);
  QString cellName(int row, int column) const;

  // What the board last told, as its description: the result of a move.
  // Announces it; an empty text clears it.
  void tell(const QString& text);
  QString told() const { return told_; }

  // The cells where these panels stand have changed: their names and
  // descriptions are announced again.
  void cellsChanged(std::initializer_list<const QWidget*> panels);
  // Every cell may have changed (after a shuffle).
  void allCellsChanged();

  // The screen reader's view of cell `index` (row by row).
  QAccessibleInterface* cellInterface(int index) const;

 private:
  void announceCell(int index);

  const int rows_;
  const int columns_;
  const QPoint firstCell_;
  const int step_;
  QString cellText_;
  QString emptyCellText_;
  QString told_;
  mutable std::vector<QAccessible::Id> cellIds_;  // made when first asked for
};

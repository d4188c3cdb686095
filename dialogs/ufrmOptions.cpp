// The Options window: layout, the language list and the colour rows.
#include "dialogs/ufrmOptions.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "frame/bevelpanel.h"
#include "frame/flatbutton.h"
#include "frame/fonts.h"
#include "frame/list_focus.h"

namespace {

constexpr int languageRowHeight = 13;

// Rows of one fixed height, whatever the font asks for.
class FixedRowHeight : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), languageRowHeight};
  }
};

// A list whose selection the player moves but never empties, as with a
// single-selection list box of the desktop: a click on the blank part below
// the rows, or Ctrl with a click on the selected row, would otherwise leave
// nothing selected and choose language 0.
class LanguageList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
    if (!index.isValid() || selectionModel()->isSelected(index)) return QItemSelectionModel::NoUpdate;
    return QListWidget::selectionCommand(index, event);
  }
};

BevelPanel* makeSwatch(QWidget* parent, const char* name, QRect geometry, TColor color) {
  BevelPanel* swatch = makePanel(parent, name, geometry, BevelPanel::Bevel::Raised);
  swatch->setColor(color);
  return swatch;
}

QLabel* makeLegend(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  return makeLabel(parent, name, text, geometry, pixelFont(uiFamily, 11, true), clCaptionBlue,
                   Qt::AlignHCenter | Qt::AlignTop);
}

FlatButton* makeColorButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  return makeButton(parent, name, caption, QStringLiteral("Изменить цвет фишки"), geometry);
}

}  // namespace

TfrmOptions::TfrmOptions(QWidget* owner, GameData& data, DialogServices services)
    : FramedDialog(owner, data, std::move(services), QSize(236, 276), QStringLiteral("Настройки"), 210),
      Panel2(makePanel(frame().Panel, "Panel2", QRect(16, 40, 205, 121), BevelPanel::Bevel::Raised,
                       BevelPanel::Bevel::Lowered, 2)),
      Label3(makeLegend(Panel2, "Label3", QStringLiteral("Языки"), QRect(11, 8, 183, 13))),
      lstLang(new LanguageList(Panel2)),
      Panel3(makePanel(frame().Panel, "Panel3", QRect(16, 168, 205, 89), BevelPanel::Bevel::Raised,
                       BevelPanel::Bevel::Lowered, 2)),
      Label4(makeLegend(Panel3, "Label4", QStringLiteral("Цвет фишки"), QRect(16, 8, 177, 17))),
      Panel5(makeSwatch(Panel3, "Panel5", QRect(16, 24, 41, 26), DefaultFalseColor)),
      cmdNewColor1(makeColorButton(Panel3, "cmdNewColor1", QStringLiteral("И&зменить"), QRect(112, 24, 73, 26))),
      Panel4(makeSwatch(Panel3, "Panel4", QRect(16, 55, 41, 26), DefaultTrueColor)),
      cmdNewColor(makeColorButton(Panel3, "cmdNewColor", QStringLiteral("&Изменить"), QRect(112, 55, 73, 26))) {
  setObjectName(QStringLiteral("frmOptions"));
  // The focus rests here, on the current language; Tab goes on to the buttons.
  lstLang->setFocus();
  tellCurrentLineOnFocus(lstLang);
  lstLang->setObjectName(QStringLiteral("lstLang"));
  lstLang->setGeometry(16, 24, 174, 82);
  lstLang->setFrameShape(QFrame::NoFrame);
  lstLang->setSelectionMode(QAbstractItemView::SingleSelection);
  lstLang->setUniformItemSizes(true);
  lstLang->setItemDelegate(new FixedRowHeight(lstLang));
  // The rows of the colours have no labels: a screen reader names each
  // swatch and button by the colour it shows or changes.
  lstLang->setAccessibleName(builtInText(lang::LanguageListName));
  Panel5->setAccessibleName(builtInText(lang::AwaySwatchName));
  Panel4->setAccessibleName(builtInText(lang::HomeSwatchName));
  cmdNewColor1->setAccessibleName(builtInText(lang::AwayColorButtonName));
  cmdNewColor->setAccessibleName(builtInText(lang::HomeColorButtonName));

  // Every change of the selection the player makes, by mouse or arrow keys,
  // applies that language at once.
  connect(lstLang, &QListWidget::itemSelectionChanged, this, &TfrmOptions::lstLangClick);
  connect(cmdNewColor, &QAbstractButton::clicked, this, &TfrmOptions::cmdNewColorClick);
  connect(cmdNewColor1, &QAbstractButton::clicked, this, &TfrmOptions::cmdNewColor1Click);
}

void TfrmOptions::FormShow() {
  Panel4->setColor(data().TrueColor);
  Panel5->setColor(data().FalseColor);
  {
    // Filling the list is not a choice of the player's.
    const QSignalBlocker quiet(lstLang);
    lstLang->clear();
    for (const lang::LanguageRow& row : lang::languageList(services().languageFile))
      lstLang->addItem(QString::fromStdString(row.name));
    // The current row is the language in use, unselected: the list would
    // otherwise put it on the first row when it takes the focus, and the
    // first arrow key would pick a language from there.
    const QModelIndex current = lstLang->model()->index(data().LngNum - 1, 0);
    lstLang->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  }
  ApplyLanguage(data().LngNum);
}

TextTargets TfrmOptions::textTargets() {
  TextTargets targets = frameTargets(frame());
  targets["Label3"] = setsText(Label3);
  targets["Label4"] = setsText(Label4);
  addButtonTargets(targets, cmdNewColor);
  addButtonTargets(targets, cmdNewColor1);
  for (QWidget* named : std::initializer_list<QWidget*>{lstLang, Panel5, Panel4, cmdNewColor1, cmdNewColor})
    addNameTarget(targets, named);
  return targets;
}

void TfrmOptions::ApplyLanguage(int number) {
  if (FramedDialog::ApplyLanguage(number)) services().languageChanged(number);
}

void TfrmOptions::lstLangClick() {
  const QModelIndexList selected = lstLang->selectionModel()->selectedIndexes();
  const int n = (selected.isEmpty() ? -1 : selected.first().row()) + 1;
  ApplyLanguage(n);
  data().LngNum = n;
}

void TfrmOptions::cmdNewColorClick() { chooseTileColor(Panel4, data().TrueColor); }

void TfrmOptions::cmdNewColor1Click() { chooseTileColor(Panel5, data().FalseColor); }

void TfrmOptions::chooseTileColor(BevelPanel* swatch, TColor& tileColor) {
  // The dialog knows no system colours: it is offered what the swatch shows
  // now, and what it returns is stored as plain RGB.
  const QColor chosen = ColorDialog(toQColor(swatch->color()), this);
  if (!chosen.isValid()) return;
  swatch->setColor(fromQColor(chosen));
  tileColor = swatch->color();
  services().colorsChanged();
}

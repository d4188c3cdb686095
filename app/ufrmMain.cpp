// The main window: layout, the creation sequence, tile moves, tile keys,
// the shuffle, the solve test and closing.
#include "app/ufrmMain.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <chrono>
#include <utility>

#include "dialogs/ufrmAbout.h"
#include "dialogs/ufrmInput.h"
#include "dialogs/ufrmOptions.h"
#include "dialogs/ufrmRecords.h"
#include "frame/announce.h"
#include "frame/fonts.h"
#include "frame/hints.h"
#include "frame/paint_throttle.h"
#include "frame/paths.h"
#include "frame/qt_translations.h"
#include "game/rules.h"
#include "lang/language.h"

TfrmMain* frmMain = nullptr;
QString GameState;
std::int32_t MoveCount = 0;
const int TileStep = 57;

namespace {

const QString builtInTitle = QStringLiteral("Квадрон v3.3");
QString appTitle = builtInTitle;

// The main window is a window to a screen reader, which reads its title
// as such; a plain widget would be a filler.
QAccessibleInterface* mainWindowInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("TfrmMain")) return nullptr;
  auto* window = qobject_cast<QWidget*>(object);
  return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

BoardPanel* makeBoard(QWidget* parent) {
  auto* board = new BoardPanel(parent, 4, 4, QPoint(8, 8), TileStep);
  board->setObjectName(QStringLiteral("ParentPanel"));
  board->setGeometry(8, 71, 244, 244);
  board->setBevels(BevelPanel::Bevel::Lowered);
  board->setAccessibleName(builtInText(lang::BoardName));
  board->setCellText(builtInText(lang::CellText));
  board->setEmptyCellText(builtInText(lang::EmptyCellText));
  return board;
}

}  // namespace

QString applicationTitle() { return appTitle; }

void setApplicationTitle(const QString& title) {
  appTitle = title;
  if (frmMain) frmMain->setWindowTitle(title);
}

TfrmMain::TfrmMain(MainSettings settings)
    // frmMain names this window from the start: the title set while it is
    // being built (the built-in one, then the language's) is already its own.
    : frame_((frmMain = this, new FormFrame(this, QSize(259, 387), builtInTitle, 234))),
      btnHelp(makeButton(frame_->Panel, "btnHelp", QStringLiteral("?"), QStringLiteral("О программе (F1)"),
                         QRect(190, 4, 20, 20))),
      btnMin(
          makeButton(frame_->Panel, "btnMin", QStringLiteral("_"), QStringLiteral("Свернуть"), QRect(212, 4, 20, 20))),
      btnClose(frame_->btnClose),
      Panel17(makePanel(frame_->Panel, "Panel17", QRect(8, 30, 244, 37), BevelPanel::Bevel::Raised,
                        BevelPanel::Bevel::Lowered, 2)),
      btnNew(makeButton(Panel17, "btnNew", QStringLiteral("&Новая"), QStringLiteral("Начать новую игру"),
                        QRect(8, 6, 73, 25))),
      btnRecords(makeButton(Panel17, "btnRecords", QStringLiteral("&Рекорды"),
                            QStringLiteral("Просмотреть таблицу рекордов"), QRect(86, 6, 72, 25))),
      btnOptions(makeButton(Panel17, "btnOptions", QStringLiteral("Настрой&ки"),
                            QStringLiteral("Изменить настройки игры"), QRect(163, 6, 73, 25))),
      ParentPanel(makeBoard(frame_->Panel)),
      Label3(makeLabel(frame_->Panel, "Label3", QStringLiteral("Количество ходов"), QRect(8, 322, 121, 13),
                       pixelFont(uiFamily, 11, true), clCaptionBlue, Qt::AlignHCenter | Qt::AlignTop)),
      lblXod(makePanel(frame_->Panel, "lblXod", QRect(132, 319, 120, 20), BevelPanel::Bevel::Lowered)),
      ProgressBar(new QProgressBar(frame_->Panel)),
      StatusBar1(new QStatusBar(frame_->Panel)),
      texts_{builtInText(lang::TileHomeText),    builtInText(lang::TileAwayText),
             builtInText(lang::MovedText),       builtInText(lang::NotMovedText),
             builtInText(lang::SolvedText),      builtInText(lang::NewGameText),
             builtInText(lang::CounterText),     builtInText(lang::EndWithoutSavingText),
             builtInText(lang::DamagedFileText), builtInText(lang::DamagedFileCaption)},
      settings_(std::move(settings)) {
  // 1. The window and its controls.
  static const bool factoryInstalled = (QAccessible::installFactory(mainWindowInterface), true);
  (void)factoryInstalled;
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(appTitle);
  btnHelp->raise();
  btnMin->raise();
  Panel17->setCursor(Qt::PointingHandCursor);
  ParentPanel->setCursor(Qt::PointingHandCursor);
  lblXod->setFont(pixelFont(uiFamily, 11, true));
  lblXod->setAccessibleRole(QAccessible::StaticText);
  showCount();
  setHint(lblXod, QStringLiteral("Количество сделанных ходов"));
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setGeometry(8, 343, 244, 18);
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setGeometry(2, 365, 255, 20);
  StatusBar1->setSizeGripEnabled(false);
  // No name of its own: a screen reader takes the text it shows as its name.

  const QFont tileFont = pixelFont(tileFamily, 21, true);
  for (int n = 1; n <= 16; ++n) {
    const int col = (n - 1) % 4, row = (n - 1) / 4;
    auto* tile =
        makePanel(ParentPanel, "", QRect(8 + TileStep * col, 8 + TileStep * row, 57, 57), BevelPanel::Bevel::Raised);
    tile->setObjectName(QStringLiteral("Panel%1").arg(n));
    tile->setCaption(QString::number(n));
    tile->setFont(tileFont);
    tile->setCursor(Qt::PointingHandCursor);
    tiles_[std::size_t(n - 1)] = tile;
    if (n < 16) connect(tile, &BevelPanel::clicked, this, [this, tile] { Panel1Click(tile); });
  }
  tile(16)->hide();

  connect(btnClose, &QAbstractButton::clicked, this, &TfrmMain::btnCloseClick);
  connect(btnMin, &QAbstractButton::clicked, this, &TfrmMain::btnMinClick);
  connect(btnNew, &QAbstractButton::clicked, this, &TfrmMain::btnNewClick);
  connect(btnRecords, &QAbstractButton::clicked, this, &TfrmMain::btnRecordsClick);
  connect(btnOptions, &QAbstractButton::clicked, this, &TfrmMain::btnOptionsClick);
  connect(btnHelp, &QAbstractButton::clicked, this, &TfrmMain::btnHelpClick);
  frame_->setKeyPreview([this](QKeyEvent* event) {
    FormKeyDown(event);
    // F1, the usual help key, opens About in every language.
    if (event->key() == Qt::Key_F1 && !closed_ && btnHelp->isEnabled() && btnHelp->isVisible()) btnHelp->click();
  });
  // The board takes the keys' focus, so that a screen reader is on it.
  ParentPanel->setFocus();
  hints_ = new HintTracker(StatusBar1, this);

  languageFile_ = settings_.languageFile.empty()
                      ? lang::findLanguageFile(toPath(QCoreApplication::applicationDirPath()))
                      : settings_.languageFile;

  // 2. - 8. The game data, the titles and the first shuffle.
  RecordUser.fill(QString());
  GameState = QStringLiteral("playgame");
  try {
    Load();
  } catch (...) {
    frmMain = nullptr;  // this window is not made; the error ends start-up
    throw;
  }
  setApplicationTitle(builtInTitle);
  // Qt's texts in the desktop's language until a language names its own.
  useQtTranslations(QString());
  ApplyLanguage(LngNum);
  SortRecords();
  NewGame();
}

TfrmMain::~TfrmMain() {
  if (frmMain == this) frmMain = nullptr;
}

// --- Texts -------------------------------------------------------------------

TextTargets TfrmMain::textTargets() {
  TextTargets targets = frameTargets(*frame_);
  targets["caption"] = [this](const QString& title) {
    frame_->setTitle(title);
    setApplicationTitle(title);
  };
  targets["btnHelp.hint"] = setsHint(btnHelp);
  targets["btnMin.hint"] = setsHint(btnMin);
  addButtonTargets(targets, btnNew);
  addButtonTargets(targets, btnRecords);
  addButtonTargets(targets, btnOptions);
  targets["lblXod.hint"] = setsHint(lblXod);
  targets["Label3"] = setsText(Label3);
  addNameTarget(targets, ParentPanel);
  targets["ParentPanel.cell"] = [this](const QString& cell) { ParentPanel->setCellText(cell); };
  targets["ParentPanel.empty"] = [this](const QString& cell) { ParentPanel->setEmptyCellText(cell); };
  for (auto [target, spoken] :
       {std::pair{"tile.home", &texts_.home}, std::pair{"tile.away", &texts_.away}, std::pair{"moved", &texts_.moved},
        std::pair{"notMoved", &texts_.notMoved}, std::pair{"solved", &texts_.solved},
        std::pair{"newGame", &texts_.newGame}, std::pair{"counter", &texts_.counter},
        std::pair{"endWithoutSaving", &texts_.endWithoutSaving}, std::pair{"DamagedText", &texts_.damaged},
        std::pair{"DamagedCaption", &texts_.damagedCaption}})
    targets[target] = [spoken](const QString& value) { *spoken = value; };
  return targets;
}

void TfrmMain::ApplyLanguage(int number) {
  if (!applyWindowTexts(languageFile_, lang::MainKeys, number, textTargets())) return;
  hints_->refresh();
  showCount();
  for (int n = 1; n <= 15; ++n) describePlace(tile(n));
  ParentPanel->allCellsChanged();
  // Qt's own texts (the colour dialog, message box buttons) follow.
  useQtTranslations(QString::fromStdString(lang::languageLocale(languageFile_, number)));
}

DialogServices TfrmMain::dialogServices() {
  return {languageFile_, [this](int number) { ApplyLanguage(number); }, [this] { RecolorTiles(); }};
}

// --- Tiles -------------------------------------------------------------------

bool TfrmMain::onHomeCell(const BevelPanel* tile) const {
  const rules::Cell home = rules::homeCell(rules::tileNumber(tile->caption().toStdString()), TileStep);
  return tile->x() == home.left && tile->y() == home.top;
}

void TfrmMain::recolor(BevelPanel* tile) {
  tile->setCaptionColor(onHomeCell(tile) ? TrueColor : FalseColor);
  describePlace(tile);
}

void TfrmMain::describePlace(BevelPanel* tile) {
  // The cell holding the tile tells this; the board announces it with the move.
  const QString& place = onHomeCell(tile) ? texts_.home : texts_.away;
  if (tile->accessibleDescription() != place) tile->setAccessibleDescription(place);
}

namespace {

// Repaints where the tile stood with a pixel to spare: a fractional display
// scale rounds the old place inwards and would leave a line of it behind.
void tileMoved(BevelPanel* tile, QRect from) { tile->parentWidget()->update(from.adjusted(-1, -1, 1, 1)); }

}  // namespace

void TfrmMain::Panel1Click(BevelPanel* sender) {
  BevelPanel* hole = tile(16);
  const auto cell = [](const BevelPanel* p) { return rules::Cell{p->x(), p->y()}; };
  const bool counting = GameState == QLatin1String("playgame");
  bool moved = false;
  if (rules::slidesSideways(cell(sender), cell(hole), TileStep)) {
    const QRect from = sender->geometry();
    sender->move(hole->x(), sender->y());
    hole->move(from.left(), hole->y());
    tileMoved(sender, from);
    moved = true;
    if (counting) MoveCount = std::int32_t(std::uint32_t(MoveCount) + 1u);
  }
  if (rules::slidesVertically(cell(sender), cell(hole), TileStep)) {
    const QRect from = sender->geometry();
    sender->move(sender->x(), hole->y());
    hole->move(hole->x(), from.top());
    tileMoved(sender, from);
    moved = true;
    if (counting) MoveCount = std::int32_t(std::uint32_t(MoveCount) + 1u);
  }
  recolor(sender);
  if (GameState == QLatin1String("playgame")) {
    showCount();
    tellMove(sender, moved);
    CheckSolved();
  }
}

void TfrmMain::showCount() {
  const QString count = QString::number(MoveCount);
  lblXod->setCaption(count);
  const QString counter = fillIn(texts_.counter, {count});
  lblXod->setAccessibleName(counter);
  ParentPanel->setStatus(counter);
}

bool TfrmMain::solveOpensNameEntry() const { return MoveCount < RecordNum[9]; }

bool TfrmMain::solved() const {
  for (int n = 1; n <= 15; ++n)
    if (!onHomeCell(tile(n))) return false;
  return true;
}

void TfrmMain::tellMove(BevelPanel* sender, bool moved) {
  QString told;
  if (sender != tile(16)) {  // a key that is no tile's has nothing of its own to tell
    if (moved) {
      ParentPanel->cellsChanged({sender, tile(16)});
      const QString row = QString::number((sender->y() - 8) / TileStep + 1);
      const QString column = QString::number((sender->x() - 8) / TileStep + 1);
      told = fillIn(texts_.moved, {sender->caption(), row, column, QString::number(MoveCount)});
    } else {
      // With the count, which the reading place tells on demand.
      told = sentences(fillIn(texts_.notMoved, {sender->caption()}), lblXod->accessibleName());
    }
  }
  // The solve is told with the move that made it: a screen reader speaks
  // one text per cell it is taken to.
  if (solved()) {
    told = sentences(told, fillIn(texts_.solved, {QString::number(MoveCount)}));
    if (!solveOpensNameEntry()) {
      // No window opens, and the next shuffle follows at once: a screen
      // reader reads the cell only when it comes to the event, and would
      // find the new board. The solve is told with the new game instead.
      ParentPanel->note(told);
      toldWithNewGame_ = told;
      return;
    }
  }
  if (!told.isEmpty()) ParentPanel->tellAt(sender, told);
}

void TfrmMain::RecolorTiles() {
  for (int n = 1; n <= 15; ++n) recolor(tile(n));
}

void TfrmMain::FormKeyDown(QKeyEvent* event) {
  const int n =
      rules::tileForKey({event->key(), event->modifiers().testFlag(Qt::KeypadModifier), event->nativeScanCode()});
  Panel1Click(tile(n));
}

// --- Games -------------------------------------------------------------------

void TfrmMain::NewGame() {
  btnNew->setEnabled(false);
  std::array<BevelPanel*, 15> tiles{};
  for (int n = 1; n <= 15; ++n) tiles[std::size_t(n - 1)] = tile(n);
  random_.seed(std::mt19937::result_type(settings_.clock()));
  GameState = QStringLiteral("newgame");
  MoveCount = 0;
  showCount();
  ParentPanel->tell(QString());  // what the last game told is over with it
  // A frame shows many steps: painting each one would only slow the shuffle.
  PaintThrottle throttle(this);
  for (int i = 0; i <= 1500; ++i) {
    const auto k = random_() % 15;
    Panel1Click(tiles[k]);
    if (settings_.shuffleStepDelay.count() > 0) {
      // Waited out on the clock: sleep_for rounds to whole milliseconds on
      // Windows (mingw's rounds 0.4 ms down to nothing).
      const auto until = std::chrono::steady_clock::now() + settings_.shuffleStepDelay;
      while (std::chrono::steady_clock::now() < until) {
      }
    }
    // The shuffle of start-up runs before the window is first shown, when
    // nothing a player does can reach the program yet: it leaves what is
    // pending to the event loop. Each pass over the messages is a round trip
    // to the server under Wine, and 1501 of them made most of the wait for
    // the window there.
    if (isVisible()) QCoreApplication::processEvents();
    throttle.step();
    // The player may close the program while the shuffle runs.
    if (closed_) return;
    ProgressBar->setValue(i / 15);
  }
  GameState = QStringLiteral("playgame");
  ProgressBar->setValue(0);
  btnNew->setEnabled(true);
  ParentPanel->allCellsChanged();
  // Said at the empty cell, the place a player starts from.
  ParentPanel->tellAt(tile(16), sentences(std::exchange(toldWithNewGame_, QString()), texts_.newGame));
}

void TfrmMain::CheckSolved() {
  if (!solved()) return;
  QAccessibleEvent solvedAlert(ParentPanel, QAccessible::Alert);
  announce(solvedAlert);
  if (solveOpensNameEntry()) {
    TfrmInput frmInput(this, *this, dialogServices());
    frmInput.lblXod->setText(QString::number(MoveCount));
    frmInput.setSolvedText(fillIn(texts_.solved, {QString::number(MoveCount)}));
    frmInput.exec();
    focusBoard();
    // The session may have ended while the name was asked for: the program
    // is closing and its data was saved without this result. Keep the
    // result, with the name typed so far, and save once more.
    const bool ended = closed_;
    RecordNum[9] = MoveCount;
    RecordUser[9] = ended && frmInput.PlayerName.isEmpty() ? frmInput.UserNameText->text() : frmInput.PlayerName;
    SortRecords();
    if (ended) saveOnEnd();
  }
  if (closed_) return;
  NewGame();
}

// --- Buttons and closing -------------------------------------------------------

void TfrmMain::btnCloseClick() { close(); }

void TfrmMain::btnMinClick() { showMinimized(); }

void TfrmMain::btnNewClick() { NewGame(); }

void TfrmMain::focusBoard() {
  if (closed_) return;
  activateWindow();
  ParentPanel->setFocus();
}

void TfrmMain::btnRecordsClick() {
  showModal<TfrmRecords>(this, *this, dialogServices());
  focusBoard();
}

void TfrmMain::btnOptionsClick() {
  showModal<TfrmOptions>(this, *this, dialogServices());
  focusBoard();
}

void TfrmMain::btnHelpClick() {
  showModal<TfrmAbout>(this, *this, dialogServices());
  focusBoard();
}

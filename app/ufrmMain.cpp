// The main window: layout, the creation sequence, tile moves, tile keys,
// the shuffle, the solve test and closing.
#include "app/ufrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <optional>
#include <utility>

#include "app/help.h"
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
#include "frame/text_fill.h"
#include "game/rules.h"
#include "lang/language.h"
#include "solver/tables.h"

TfrmMain* frmMain = nullptr;
QString GameState;
std::int32_t MoveCount = 0;
const int TileStep = 57;

namespace {

const QString builtInTitle = QStringLiteral("Квадрон v3.3");
QString appTitle = builtInTitle;

// The tiles as the solver reads them: the tile on each cell, 0 for the empty one.
solver::Board boardOf(const TfrmMain& window) {
  solver::Board board{};
  for (int n = 1; n <= 15; ++n) {
    const BevelPanel* tile = window.tile(n);
    const int cell = rules::cellIndex({tile->x(), tile->y()}, TileStep);
    if (cell >= 0) board[std::size_t(cell)] = std::uint8_t(n);
  }
  return board;
}

BoardPanel* makeBoard(QWidget* parent) {
  auto* board = new BoardPanel(parent, 4, 4, QPoint(rules::firstCell.left, rules::firstCell.top), TileStep);
  board->setObjectName(QStringLiteral("ParentPanel"));
  board->setGeometry(8, 71, 244, 244);
  board->setBevels(BevelPanel::Bevel::Lowered);
  board->setAccessibleName(builtInText(lang::BoardName));
  return board;
}

// The clock the demonstration is paced on, the program's own where the
// settings name none: the speech tells its slides by the same clock.
std::function<qint64()> demonstrationClock(MainSettings& settings) {
  if (!settings.helpTimes.clock) settings.helpTimes.clock = systemHelpClock();
  return [clock = settings.helpTimes.clock] { return qint64(clock->now().count()); };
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
      ProgressBar(new QuietProgressBar(frame_->Panel)),
      StatusBar1(new StatusBar(frame_->Panel)),
      speech_(ParentPanel, lblXod, demonstrationClock(settings)),
      texts_{builtInText(lang::EndWithoutSavingText), builtInText(lang::DamagedFileText),
             builtInText(lang::DamagedFileCaption)},
      settings_(std::move(settings)) {
  // 1. The window and its controls.
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(appTitle);
  layOut();
  showCount();

  connect(btnClose, &QAbstractButton::clicked, this, &TfrmMain::btnCloseClick);
  connect(btnMin, &QAbstractButton::clicked, this, &TfrmMain::btnMinClick);
  connect(btnNew, &QAbstractButton::clicked, this, &TfrmMain::btnNewClick);
  connect(btnRecords, &QAbstractButton::clicked, this, &TfrmMain::btnRecordsClick);
  connect(btnOptions, &QAbstractButton::clicked, this, &TfrmMain::btnOptionsClick);
  connect(btnHelp, &QAbstractButton::clicked, this, &TfrmMain::btnHelpClick);
  help_ = new PlayerHelp(settings_.solverCache.empty() ? solver::defaultCacheFolder() : settings_.solverCache,
                         {.tiles = [this] { return boardOf(*this); },
                          .playing = [] { return GameState == QLatin1String("playgame"); },
                          .statusShown = [this] { return StatusBar1->currentMessage(); }},
                         settings_.help, settings_.helpTimes, this);
  connect(help_, &PlayerHelp::slideTile, this, [this](int n) { Panel1Click(tile(n)); });
  connect(help_, &PlayerHelp::lightTile, this, [this](int n, bool lit) {
    if (lit) {
      tile(n)->setCaptionColor(rules::hintColor(fromQColor(toQColor(TrueColor)), fromQColor(toQColor(FalseColor))));
    } else {
      recolor(tile(n));
    }
  });
  connect(help_, &PlayerHelp::showStatus, StatusBar1, [this](const QString& text) { StatusBar1->showMessage(text); });
  connect(help_, &PlayerHelp::tellReader, this,
          [this](int n, const QString& text) { ParentPanel->tellAt(tile(n == 0 ? 16 : n), text); });
  // The tables' work begins once the window is on screen.
  help_->startAfterFirstPaint(this);
  frame_->setKeyPreview([this](QKeyEvent* event) {
    if (help_->keyPressed(event)) {
      // As a tile key: the help is told to a screen reader from the board.
      if (!ParentPanel->hasFocus()) focusBoard();
      return;
    }
    FormKeyDown(event);
    // F1 alone, the usual help key, opens About in every language: once the
    // key's event has returned, so that About's modal run is not inside it.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier)
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!closed_ && btnHelp->isEnabled() && btnHelp->isVisible()) btnHelp->click();
          },
          Qt::QueuedConnection);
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
  // Qt's texts follow the language; without one, the desktop's.
  if (!ApplyLanguage(LngNum)) useQtTranslations(QString());
  SortRecords();
  NewGame();
}

TfrmMain::~TfrmMain() {
  if (frmMain == this) frmMain = nullptr;
}

// --- Tiles -------------------------------------------------------------------

int TfrmMain::numberOf(const BevelPanel* panel) const {
  // A tile's number is its caption, which never changes: its place in the
  // list of tiles says it without reading the caption again.
  const auto at = std::find(tiles_.begin(), tiles_.end(), panel);
  return at == tiles_.end() ? rules::tileNumber(panel->caption().toStdString()) : int(at - tiles_.begin()) + 1;
}

bool TfrmMain::onHomeCell(const BevelPanel* tile) const {
  const rules::Cell home = rules::homeCell(numberOf(tile), TileStep);
  return tile->x() == home.left && tile->y() == home.top;
}

void TfrmMain::showCount() {
  lblXod->setCaption(QString::number(MoveCount));
  speech_.countChanged(MoveCount);
}

void TfrmMain::recolor(BevelPanel* tile) {
  const bool home = onHomeCell(tile);
  tile->setCaptionColor(home ? TrueColor : FalseColor);
  // The shuffle's steps are told to no reader: its end describes every tile.
  if (GameState != QLatin1String("newgame")) speech_.describePlace(tile, home);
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
    if (moved) help_->boardChanged();
    const bool done = solved();
    const SolveReport solve{MoveCount, help_->shortest(), help_->used()};
    // Said with the move before the next shuffle; a name entry says it
    // itself, with its title.
    const QString told =
        done && !solveOpensNameEntry() ? speech_.solvedText(solve, help_->helpSentences(solve)) : QString();
    // The name entry that follows takes the reader at once and says the
    // solve with its count. A UI Automation client reads the element of a
    // focus event after it, when the board has lost the focus and its cell
    // says only its plain name: there the board's cells change, and the
    // reader is not taken to them.
    std::optional<QuietFocus> quiet;
    if (done && solveOpensNameEntry() && throughUiAutomation()) quiet.emplace(this);
    if (sender == hole) {
      // A key that is no tile's has nothing of its own to tell.
      if (!told.isEmpty()) speech_.tellNotMoved(nullptr, MoveCount, told);
    } else if (!moved) {
      speech_.tellNotMoved(sender, MoveCount, told);
    } else if (help_->demonstrating()) {
      speech_.tellDemonstrated(sender, hole);
    } else {
      speech_.tellSlide(sender, hole, MoveCount, told);
    }
    quiet.reset();
    // What the status bar says of the last solve is over once the next game is played.
    // (Anything the help showed since has ended their turn already.)
    if (!done && !solveShown_.isEmpty()) {
      if (solveShown_.contains(StatusBar1->currentMessage())) {
        StatusBar1->showMessage(QString());
        help_->showInTurn({});  // and the rest of its sentences never come
      }
      solveShown_.clear();
    }
    CheckSolved();
    // Shown after the name entry or the next shuffle.
    if (done && !closed_) help_->showInTurn(solveShown_ = help_->solvedSentences(solve));
  }
}

// A game the help played a part in enters no record.
bool TfrmMain::solveOpensNameEntry() const { return MoveCount < RecordNum[9] && !help_->used(); }

bool TfrmMain::solved() const {
  for (int n = 1; n <= 15; ++n)
    if (!onHomeCell(tile(n))) return false;
  return true;
}

void TfrmMain::RecolorTiles() {
  for (int n = 1; n <= 15; ++n) recolor(tile(n));
}

void TfrmMain::FormKeyDown(QKeyEvent* event) {
  const int n =
      rules::tileForKey({event->key(), event->modifiers().testFlag(Qt::KeypadModifier), event->nativeScanCode()});
  // A tile key takes the focus back to the board, wherever it was, so that
  // a screen reader follows the move from there: once the move has been
  // told, so that the board's focus takes the reader to what the move told,
  // and no cell is read as it was before.
  const bool away = n != 16 && !ParentPanel->hasFocus();
  // On the board, Space and Enter press the tile of the cell a screen
  // reader is at, as a click does: every tile without the keypad, which a
  // screen reader may keep for itself.
  const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (n == 16 && press && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && ParentPanel->hasFocus())
    if (BevelPanel* reading = ParentPanel->readingPanel()) {
      Panel1Click(reading);
      return;
    }
  Panel1Click(tile(n));
  if (away && !closed_) ParentPanel->setFocus(Qt::OtherFocusReason);
}

// --- Games -------------------------------------------------------------------

void TfrmMain::NewGame() {
  help_->stop();
  btnNew->setEnabled(false);
  std::array<BevelPanel*, 15> tiles{};
  for (int n = 1; n <= 15; ++n) tiles[std::size_t(n - 1)] = tile(n);
  random_.seed(std::mt19937::result_type(settings_.clock()));
  GameState = QStringLiteral("newgame");
  MoveCount = 0;
  showCount();
  speech_.newGameStarting();
  // A frame shows many steps: painting each one would only slow the shuffle.
  PaintThrottle throttle(this, settings_.frameClock);
  // The window may get the focus back part way (from the name entry): the
  // new game, told when the shuffle is over, says where the focus is.
  std::optional<QuietFocus> quiet(std::in_place, this);
  for (int i = 0; i <= 1500; ++i) {
    const auto k = random_() % 15;
    Panel1Click(tiles[k]);
    // The shuffle of start-up runs before the window is first shown, when
    // nothing a player does can reach the program yet: it leaves what is
    // pending to the event loop. Each pass over the messages is a round trip
    // to the server under Wine, and 1501 of them made most of the wait for
    // the window there.
    if (isVisible()) QCoreApplication::processEvents();
    throttle.step();
    // The player may close the program while the shuffle runs.
    if (closed_) return;
    ProgressBar->setProgress(i / 15);
  }
  quiet.reset();
  GameState = QStringLiteral("playgame");
  for (BevelPanel* tile : tiles) speech_.describePlace(tile, onHomeCell(tile));
  ProgressBar->setProgress(0);
  btnNew->setEnabled(true);
  help_->newGame(boardOf(*this));
  speech_.newGameReady();
}

void TfrmMain::CheckSolved() {
  if (!solved()) return;
  speech_.alertSolved();
  if (solveOpensNameEntry()) {
    TfrmInput frmInput(this, *this, dialogServices());
    frmInput.lblXod->setText(QString::number(MoveCount));
    // With the shortest solution, once known: the window takes the reader
    // before the solving move's cell is read.
    const SolveReport solve{MoveCount, help_->shortest(), help_->used()};
    frmInput.setSolvedText(speech_.solvedText(solve, help_->helpSentences(solve)));
    // The focus coming back to the board would take the reader to the
    // solved board once more, just before the new game is told.
    std::optional<QuietFocus> quiet(std::in_place, this);
    frmInput.exec();
    focusBoard();
    quiet.reset();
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

void TfrmMain::focusBoard() { focusBack(ParentPanel); }

void TfrmMain::focusBack(QWidget* before) {
  if (closed_) return;
  activateWindow();
  // A button the player pressed from the keyboard keeps the focus, as a
  // dialog closing leaves it; from anywhere else the board takes it.
  const bool button = before && before != ParentPanel && isAncestorOf(before) && before->isEnabled() &&
                      before->isVisible() && before->focusPolicy() != Qt::NoFocus;
  (button ? before : ParentPanel)->setFocus();
}

void TfrmMain::btnRecordsClick() {
  const QPointer<QWidget> before = focusWidget();
  showModal<TfrmRecords>(this, *this, dialogServices());
  focusBack(before);
}

void TfrmMain::btnOptionsClick() {
  const QPointer<QWidget> before = focusWidget();
  showModal<TfrmOptions>(this, *this, dialogServices());
  focusBack(before);
}

void TfrmMain::btnHelpClick() {
  const QPointer<QWidget> before = focusWidget();
  showModal<TfrmAbout>(this, *this, dialogServices());
  focusBack(before);
}

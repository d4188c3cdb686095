// TfrmMain: the main window — board, moves, shuffle, solve test — and the
// owner of the game data, which it hands to each dialog it opens.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <random>

#include "app/game_speech.h"
#include "app/main_settings.h"
#include "frame/bevelpanel.h"
#include "frame/boardpanel.h"
#include "frame/colors.h"
#include "frame/flatbutton.h"
#include "frame/formframe.h"
#include "frame/quiet_progress.h"
#include "frame/statusbar.h"
#include "frame/window_texts.h"
#include "game/gamedata.h"

struct DialogServices;
struct StoredGame;

class HintTracker;
class PlayerHelp;
class QKeyEvent;
class QLabel;

// The main window owns the game data (GameData: LngNum, RecordUser, RecordNum,
// TrueColor, FalseColor).
class TfrmMain : public QWidget, public GameData {
  Q_OBJECT

 public:
  explicit TfrmMain(MainSettings settings = {});
  ~TfrmMain() override;

  // Puts language `number` of the language file into this window's texts;
  // false when the file holds no such language.
  bool ApplyLanguage(int number);
  // The language file every window reads.
  const std::filesystem::path& languageFile() const { return languageFile_; }
  // The setter of every target of MainKeys.
  TextTargets textTargets();
  // What the dialogs this window opens are handed besides the game data.
  DialogServices dialogServices();

  void Panel1Click(BevelPanel* sender);
  void RecolorTiles();
  void NewGame();
  void CheckSolved();
  void SortRecords();
  void Load();
  void Save();  // throws store::RegistryError naming a value that cannot be stored
  // The game data as Save() writes it.
  StoredGame storedGame() const;
  // The desktop session is about to end: save as the close does, and go on;
  // the session ends the program if the logout goes on.
  void SaveForSession();
  // The process is asked to terminate: save as the close does, once, and
  // end the program.
  void EndSession();
  // The data is saved (or given up) and the program is ending.
  bool ended() const { return closed_; }

  // Tile `number` (1 to 16); 16 is the hidden empty cell.
  BevelPanel* tile(int number) const { return tiles_[std::size_t(number - 1)]; }

  FormFrame& frame() { return *frame_; }
  PlayerHelp& help() { return *help_; }
  FormFrame* const frame_;
  FlatButton* const btnHelp;
  FlatButton* const btnMin;
  FlatButton* const btnClose;
  BevelPanel* const Panel17;
  FlatButton* const btnNew;
  FlatButton* const btnRecords;
  FlatButton* const btnOptions;
  BoardPanel* const ParentPanel;
  QLabel* const Label3;
  BevelPanel* const lblXod;
  QuietProgressBar* const ProgressBar;
  StatusBar* const StatusBar1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Step 1 of the creation: the controls' looks and places, and the tiles.
  void layOut();
  void FormKeyDown(QKeyEvent* event);
  void btnCloseClick();
  void btnMinClick();
  void btnNewClick();
  void btnRecordsClick();
  void btnOptionsClick();
  void btnHelpClick();
  void recolor(BevelPanel* tile);
  bool solved() const;  // every tile on its home cell
  // A solve now is a record: better than the tenth of the table.
  bool solveOpensNameEntry() const;
  // After the name entry: the board has the focus again, for a screen reader.
  void focusBoard();
  // After a dialog opened by a button: the focus goes back to `before`, a
  // button where the player left it, else to the board.
  void focusBack(QWidget* before);
  bool onHomeCell(const BevelPanel* tile) const;
  int numberOf(const BevelPanel* tile) const;  // 1 to 16
  // MoveCount in the counter, and to a screen reader.
  void showCount();
  bool askEndWithoutSaving(const QString& error);
  void saveOnEnd();  // a save that cannot fail the ending
  void tellDamagedFile();

  // What a screen reader is told of the game.
  GameSpeech speech_;
  // What the status bar shows of the last solve, until the next game is played.
  QStringList solveShown_;
  // The hint, the demonstration and the shortest solution.
  PlayerHelp* help_ = nullptr;
  // The texts that no control holds, in the language applied last: the
  // failed save's way out and the damaged file's notice.
  struct Texts {
    QString endWithoutSaving, damaged, damagedCaption;
  } texts_;

  MainSettings settings_;
  std::filesystem::path languageFile_;
  std::array<BevelPanel*, 16> tiles_{};
  HintTracker* hints_ = nullptr;
  std::mt19937 random_;
  bool closed_ = false;  // the program is ending: the data is saved, or given up
  // Where the original of a records file that could not be read whole was
  // kept; the player is told once, when the window is first shown.
  std::filesystem::path damagedFile_;
};

// The main window while it exists, null before and after: the window whose
// title setApplicationTitle keeps equal to the application title.
extern TfrmMain* frmMain;
// "newgame" while a shuffle runs, "playgame" while the player plays.
extern QString GameState;
// The moves of the current game.
extern std::int32_t MoveCount;
// The distance between neighbouring cells.
extern const int TileStep;

// The application title, which the taskbar shows.
QString applicationTitle();
void setApplicationTitle(const QString& title);

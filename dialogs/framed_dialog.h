// The base of every dialog: a modal QDialog wearing the shared frame, handed
// the game data and the services it uses.
#pragma once

#include <QDialog>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "frame/announce.h"
#include "frame/formframe.h"
#include "frame/window_texts.h"
#include "game/gamedata.h"
#include "lang/language.h"

// What a dialog may ask of the program besides the game data. The main
// window hands in its own; tests hand in theirs.
struct DialogServices {
  // The language file every window reads.
  std::filesystem::path languageFile;
  // The dialog applied language `number` to itself: the main window takes it too.
  std::function<void(int number)> languageChanged = [](int) {};
  // A tile colour of the game data changed: the main window recolours its tiles.
  std::function<void()> colorsChanged = [] {};
};

class FramedDialog : public QDialog {
  Q_OBJECT

 public:
  // `owner` is the main window: the dialog stays above it and has no
  // taskbar entry of its own. The frame's close button closes the dialog.
  // While it is open, the keyboard stays with it (frame/modal_focus).
  FramedDialog(QWidget* owner, GameData& data, DialogServices services, QSize clientSize, const QString& title,
               int closeLeft);

  FormFrame& frame() { return *frame_; }

  // The dialog's key table and the setter of each of its targets.
  virtual std::span<const lang::KeyBinding> keyTable() const = 0;
  virtual TextTargets textTargets() = 0;

 protected:
  // Runs each time the program shows the dialog.
  virtual void FormShow() {}
  // Puts language `number` into the dialog's texts; returns whether the file has it.
  bool ApplyLanguage(int number);

  GameData& data() { return data_; }
  const DialogServices& services() const { return services_; }

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;
  // Escape presses the close button of the strip; so does Enter that no
  // control took (the focus on no button, or on one whose focus is not shown).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  FormFrame* const frame_;
  GameData& data_;
  const DialogServices services_;
  // From the show until the window is active: what the show puts in is
  // read with the window's focus.
  std::optional<QuietBuilding> building_;
};

// Creates a dialog, runs it modally and destroys it as soon as the run returns.
template <class Dialog, class... Args>
void showModal(Args&&... args) {
  QPointer<Dialog> dialog = new Dialog(std::forward<Args>(args)...);
  dialog->exec();
  delete dialog;  // QPointer: null if something already destroyed it
}

// TfrmOptions: the Options window, which switches the interface language and
// sets the two tile caption colours, each change taking effect at once.
#pragma once

#include "dialogs/color_choice.h"
#include "dialogs/framed_dialog.h"
#include "frame/colors.h"

class BevelPanel;
class FlatButton;
class QLabel;
class QListWidget;

class TfrmOptions : public FramedDialog {
  Q_OBJECT

 public:
  // The window changes `data`'s language and colours, and tells `services` of each change.
  TfrmOptions(QWidget* owner, GameData& data, DialogServices services);

  std::span<const lang::KeyBinding> keyTable() const override { return lang::OptionsKeys; }
  TextTargets textTargets() override;

  // The colour-choice dialog both colour buttons open; tests answer it.
  ColorChooser ColorDialog = chooseSystemColor;

  BevelPanel* const Panel2;  // the language group
  QLabel* const Label3;
  QListWidget* const lstLang;
  BevelPanel* const Panel3;  // the colour group
  QLabel* const Label4;
  BevelPanel* const Panel5;  // FalseColor: tiles off their home cells
  FlatButton* const cmdNewColor1;
  BevelPanel* const Panel4;  // TrueColor: tiles on their home cells
  FlatButton* const cmdNewColor;

 private:
  void FormShow() override;
  // Applies the language to this window and, when the file has it, says the language changed.
  void ApplyLanguage(int number);
  void lstLangClick();
  void cmdNewColorClick();
  void cmdNewColor1Click();
  void chooseTileColor(BevelPanel* swatch, TColor& tileColor);
};

// The main window's texts: a language applied to its controls and to what
// it tells a screen reader, and what its dialogs are handed to apply one.
#include <QProgressBar>

#include "app/help.h"
#include "app/ufrmMain.h"
#include "dialogs/framed_dialog.h"
#include "frame/hints.h"
#include "frame/qt_translations.h"
#include "lang/language.h"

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
  addNameTarget(targets, ProgressBar);
  targets["StatusBar1.name"] = [this](const QString& name) { StatusBar1->setEmptyName(name); };
  speech_.addTextTargets(targets);
  help_->addTextTargets(targets);
  for (auto [target, spoken] :
       {std::pair{"endWithoutSaving", &texts_.endWithoutSaving}, std::pair{"DamagedText", &texts_.damaged},
        std::pair{"DamagedCaption", &texts_.damagedCaption}})
    targets[target] = [spoken](const QString& value) { *spoken = value; };
  return targets;
}

bool TfrmMain::ApplyLanguage(int number) {
  if (!applyWindowTexts(languageFile_, lang::MainKeys, number, textTargets())) return false;
  // Before the window is first shown, no hint of it is under the pointer.
  if (isVisible()) hints_->refresh();
  speech_.countChanged(MoveCount);
  for (int n = 1; n <= 15; ++n) speech_.describePlace(tile(n), onHomeCell(tile(n)));
  ParentPanel->allCellsChanged();
  // Qt's own texts (the colour dialog, message box buttons) follow.
  useQtTranslations(QString::fromStdString(lang::languageLocale(languageFile_, number)));
  return true;
}

DialogServices TfrmMain::dialogServices() {
  return {languageFile_, [this](int number) { ApplyLanguage(number); }, [this] { RecolorTiles(); }};
}

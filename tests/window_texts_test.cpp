// The texts of all six windows: every key table's target is bound by its
// window, no caption is clipped in any shipped language, and the window
// system's title is the drawn one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/ufrmAbout.h"
#include "dialogs/ufrmInput.h"
#include "dialogs/ufrmLicense.h"
#include "dialogs/ufrmOptions.h"
#include "dialogs/ufrmRecords.h"
#include "frame/window_texts.h"
#include "lang/language.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// A window of the program, shown over `main` as the program shows it.
struct Shown {
  std::shared_ptr<void> keep;  // the dialog's harness; none for the main window
  QWidget* window = nullptr;
  std::span<const lang::KeyBinding> table;
  TextTargets targets;
};

template <class Dialog>
Shown showDialog(TfrmMain& main) {
  auto harness = std::make_shared<DialogHarness<Dialog>>(main);
  harness->show();
  Dialog* dialog = harness->get();
  return {harness, dialog, dialog->keyTable(), dialog->textTargets()};
}

Shown showMain(TfrmMain& main) {
  main.ApplyLanguage(main.LngNum);
  main.show();
  return {nullptr, &main, lang::MainKeys, main.textTargets()};
}

// What one window must keep apart besides what every window keeps.
using ExtraChecks = std::function<void(QWidget* window, const std::string& where)>;

// The button's caption fits with the style's own margins around it.
void expectRoomyButton(const FlatButton* button, const std::string& where) {
  EXPECT_LE(button->sizeHint().width(), button->width()) << where << ": " << button->caption().toStdString();
}

void expectLeftOf(const QWidget* left, const QWidget* right, const std::string& where) {
  EXPECT_LT(left->geometry().right(), right->x())
      << where << ": " << left->objectName().toStdString() << " runs into " << right->objectName().toStdString();
}

const struct WindowRow {
  const char* name;
  std::function<Shown(TfrmMain&)> show;
  ExtraChecks extra;
} windows[] = {
    {"main window", showMain,
     [](QWidget* window, const std::string& where) {
       auto* main = static_cast<TfrmMain*>(window);
       expectLeftOf(main->frame().Label1, main->btnHelp, where);
     }},
    {"records", showDialog<TfrmRecords>, {}},
    {"name entry", showDialog<TfrmInput>,
     [](QWidget* window, const std::string& where) {
       const QLineEdit* edit = static_cast<TfrmInput*>(window)->UserNameText;
       EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width() - 4) << where << ": the name";
     }},
    {"options", showDialog<TfrmOptions>,
     [](QWidget* window, const std::string& where) {
       auto* options = static_cast<TfrmOptions*>(window);
       expectRoomyButton(options->cmdNewColor, where);
       expectRoomyButton(options->cmdNewColor1, where);
     }},
    {"about", showDialog<TfrmAbout>,
     [](QWidget* window, const std::string& where) {
       auto* about = static_cast<TfrmAbout*>(window);
       expectLeftOf(about->Label6, about->HuperLink, where);
       expectLeftOf(about->Label5, about->btnLicense, where);
       expectRoomyButton(about->btnLicense, where);
     }},
    {"licence", showDialog<TfrmLicense>, {}},
};

}  // namespace

TEST(WindowTexts, EveryTargetOfEachKeyTableIsBoundByItsWindow) {
  MainWindowHarness main;
  for (const WindowRow& row : windows) {
    const Shown shown = row.show(*main.window);
    EXPECT_EQ(unboundTargets(shown.table, shown.targets), std::vector<std::string>{}) << row.name;
  }
}

TEST(WindowTexts, UnboundTargetsAreFoundInTableOrder) {
  const TextTargets targets = {{"caption", [](const QString&) {}}, {"Label3", [](const QString&) {}}};
  EXPECT_EQ(unboundTargets(lang::OptionsKeys, targets),
            (std::vector<std::string>{"btnClose.hint", "Label4", "cmdNewColor", "cmdNewColor.hint", "cmdNewColor1",
                                      "cmdNewColor1.hint", "lstLang.name", "Panel5.name", "Panel4.name",
                                      "cmdNewColor1.name", "cmdNewColor.name"}));
}

TEST(WindowTexts, NoCaptionIsClippedInAnyWindowInAnyShippedLanguage) {
  const int languages = int(lang::languageList(shippedLanguages()).size());
  ASSERT_GE(languages, 3);
  // Number 0 names no language: the built-in texts.
  for (int n = 0; n <= languages; ++n) {
    MainWindowHarness main(1700000000, shippedLanguages());
    main->LngNum = n;
    for (const WindowRow& row : windows) {
      const Shown shown = row.show(*main.window);
      const std::string where = std::string(row.name) + ", language " + std::to_string(n);
      expectCaptionsFit(shown.window, where);
      // What task switchers and screen readers show.
      EXPECT_EQ(shown.window->windowTitle(), FormFrame::of(shown.window)->title()) << where;
      if (row.extra) row.extra(shown.window, where);
    }
  }
}

// The texts of all six windows: every key table's target is bound by its
// window and shows its own key's value, no caption is clipped in any shipped
// language, and the window system's title is the drawn one.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "dialogs/ufrmAbout.h"
#include "dialogs/ufrmInput.h"
#include "dialogs/ufrmLicense.h"
#include "dialogs/ufrmOptions.h"
#include "dialogs/ufrmRecords.h"
#include "frame/bevelpanel.h"
#include "frame/hints.h"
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

// The targets whose texts no control shows as they stand: what a screen
// reader is told of the board and the counter (with numbers filled in), and
// the texts of message boxes.
const std::set<std::string, std::less<>> unshownTargets = {
    "ParentPanel.cell",
    "ParentPanel.empty",
    "tile.home",
    "tile.away",
    "slid",
    "left",
    "right",
    "up",
    "down",
    "notMoved",
    "solved",
    "newGame",
    "counter",
    "endWithoutSaving",
    "DamagedText",
    "DamagedCaption",
    "ErrText",
    "ErrCaption",
    "help.moves",
    "help.solvedIn",
    "help.shortest",
    "help.hint",
    "help.helped",
    "help.searching",
    "help.locale",
};

// What `window` shows for one target of its key table: "caption" is the
// title, "<control>" the control's text, "<control>.hint" its hint and
// "<control>.name" the name a screen reader gives it; none when the target
// names no control of the window.
std::optional<QString> shownText(QWidget* window, std::string_view target) {
  if (target == "caption") return FormFrame::of(window)->title();
  const std::size_t dot = target.find('.');
  const QString name = QString::fromUtf8(target.substr(0, dot));
  const std::string_view part = dot == std::string_view::npos ? "" : target.substr(dot + 1);
  auto* control = window->findChild<QWidget*>(name);
  if (control == nullptr) return std::nullopt;
  if (part == "hint") return hint(control);
  if (part == "name") return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
  if (!part.empty()) return std::nullopt;
  if (auto* button = qobject_cast<FlatButton*>(control)) return button->caption();
  if (auto* panel = qobject_cast<BevelPanel*>(control)) return panel->caption();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
  return std::nullopt;
}

// A language file whose one language gives every key of every window a
// value of its own, none of them a built-in text.
std::filesystem::path writeDistinctLanguage(const TempFolder& folder) {
  std::string file = "\xEF\xBB\xBF[Languages]\nnum=1\n1=Distinct\n\n[Distinct]\nname=Distinct\nlocale=en\n";
  for (const auto table :
       {std::span<const lang::KeyBinding>(lang::MainKeys), std::span<const lang::KeyBinding>(lang::RecordsKeys),
        std::span<const lang::KeyBinding>(lang::InputKeys), std::span<const lang::KeyBinding>(lang::OptionsKeys),
        std::span<const lang::KeyBinding>(lang::AboutKeys), std::span<const lang::KeyBinding>(lang::LicenseKeys)})
    for (const lang::KeyBinding& row : table) file += std::string(row.key) + "=Ж " + std::string(row.key) + "\n";
  return folder.write("languages.ini", file);
}

}  // namespace

TEST(WindowTexts, EveryTargetOfEachKeyTableIsBoundByItsWindow) {
  MainWindowHarness main;
  for (const WindowRow& row : windows) {
    const Shown shown = row.show(*main.window);
    EXPECT_EQ(unboundTargets(shown.table, shown.targets), std::vector<std::string>{}) << row.name;
  }
}

TEST(WindowTexts, EveryControlOfEachKeyTableShowsTheValueOfItsOwnKey) {
  TempFolder folder;
  MainWindowHarness main(1700000000, writeDistinctLanguage(folder));
  for (const WindowRow& row : windows) {
    const Shown shown = row.show(*main.window);
    for (const lang::KeyBinding& binding : shown.table) {
      const std::string where = std::string(row.name) + ", " + std::string(binding.target);
      const std::optional<QString> text = shownText(shown.window, binding.target);
      if (!text) {
        EXPECT_TRUE(unshownTargets.contains(binding.target)) << where << ": no control shows it";
        continue;
      }
      EXPECT_EQ(text->toStdString(), "Ж " + std::string(binding.key) + std::string(binding.suffix)) << where;
    }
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

// The language loader every window runs, the windows' key tables, the
// language list of the Options window and where the language file is found.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lang/profile.h"

namespace lang {

inline constexpr std::string_view LanguageFileName = "languages.ini";

// One text of a window: the key read from the language's section, the
// control it goes to (`target`: the control's name, or the name followed by
// ".hint" for its hint; "caption" is the title pair Label1/Label2), the value
// used when the section lacks the key, and a text appended to every value.
struct KeyBinding {
  std::string_view key;
  std::string_view target;
  std::string_view fallback = {};
  std::string_view suffix = {};
};

inline constexpr std::string_view TitleSuffix = " v3.3";
inline constexpr std::string_view NoAboutText = "Не найден раздел в languages.ini";

// The main window's texts that no control shows: what a screen reader is
// told, and the way out of a failed save. A language that lacks one of
// these keys keeps the Russian text. "%1", "%2", ... stand for the numbers
// each text names.
inline constexpr std::string_view BoardName = "Игровое поле";
inline constexpr std::string_view ShuffleBarName = "Перемешивание";
inline constexpr std::string_view StatusBarName = "Строка состояния";           // while it shows no hint
inline constexpr std::string_view CellText = "Ряд %1, столбец %2, фишка %3";    // row, column, tile
inline constexpr std::string_view EmptyCellText = "Ряд %1, столбец %2, пусто";  // row, column
inline constexpr std::string_view TileHomeText = "на своём месте";
inline constexpr std::string_view TileAwayText = "не на своём месте";
// A slide, said first and as briefly as it can be: the tile, which way it
// went (one of the four below) and the count, "12 вверх, 42".
inline constexpr std::string_view SlidText = "%1 %2, %3";  // tile, way, moves
inline constexpr std::string_view LeftText = "влево";
inline constexpr std::string_view RightText = "вправо";
inline constexpr std::string_view UpText = "вверх";
inline constexpr std::string_view DownText = "вниз";
inline constexpr std::string_view NotMovedText = "Фишка %1 не рядом с пустой клеткой";  // tile
inline constexpr std::string_view SolvedText = "Собрано! Ходов %1";                     // moves
inline constexpr std::string_view NewGameText = "Новая игра";                           // a shuffle has ended
inline constexpr std::string_view CounterText = "Ходов %1";                             // moves
inline constexpr std::string_view EndWithoutSavingText = "Выйти без сохранения";
// The notice that the records file was damaged, shown once at start-up: its
// text, followed by where the original was kept, and its caption.
inline constexpr std::string_view DamagedFileText =
    "Файл рекордов был повреждён. Загружено всё, что удалось прочитать; исходный файл сохранён как:";
inline constexpr std::string_view DamagedFileCaption = "Файл рекордов повреждён";

// The help a stuck player asks for (the hint and demonstration keys, and
// the shortest solution told at the solve). MovesText is the word "move" in
// the language's plural forms, separated by '|' (one, few, many in Russian,
// Ukrainian and Belarusian; one, other elsewhere); the number and the form
// that goes with it ("52 хода") are the other texts' "%1" or "%2". The
// language's "locale" names its rule.
inline constexpr std::string_view MovesText = "ход|хода|ходов";
inline constexpr std::string_view SolvedInText = "Решено за %1.";                    // "87 ходов"
inline constexpr std::string_view ShortestText = "Кратчайшее решение — %1.";         // "52 хода"
inline constexpr std::string_view HintText = "Подсказка: фишка %1. До решения %2.";  // tile, "41 ход"
inline constexpr std::string_view HelpedText = "С подсказкой игра не входит в рекорды.";
inline constexpr std::string_view SearchingText = "Ищу кратчайшее решение…";
inline constexpr std::string_view BuiltInLocale = "ru";

// Main window. "caption" sets Label1, Label2 and the application title.
inline constexpr std::array<KeyBinding, 38> MainKeys{{
    {"frmMain.caption", "caption", {}, TitleSuffix},
    {"frmMain.btnClose.hint", "btnClose.hint"},
    {"frmMain.btnHelp.hint", "btnHelp.hint"},
    {"frmMain.btnMin.hint", "btnMin.hint"},
    {"frmMain.btnNew", "btnNew"},
    {"frmMain.btnNew.hint", "btnNew.hint"},
    {"frmMain.btnRecords", "btnRecords"},
    {"frmMain.btnRecords.hint", "btnRecords.hint"},
    {"frmMain.btnOptions", "btnOptions"},
    {"frmMain.btnOptions.hint", "btnOptions.hint"},
    {"frmMain.Panel.hint", "lblXod.hint"},  // the move counter box
    {"frmMain.label", "Label3"},
    {"frmMain.board", "ParentPanel.name", BoardName},
    {"frmMain.board.cell", "ParentPanel.cell", CellText},
    {"frmMain.board.empty", "ParentPanel.empty", EmptyCellText},
    {"frmMain.shuffle", "ProgressBar.name", ShuffleBarName},
    {"frmMain.status", "StatusBar1.name", StatusBarName},
    {"frmMain.tile.home", "tile.home", TileHomeText},
    {"frmMain.tile.away", "tile.away", TileAwayText},
    {"frmMain.slid", "slid", SlidText},
    {"frmMain.slid.left", "left", LeftText},
    {"frmMain.slid.right", "right", RightText},
    {"frmMain.slid.up", "up", UpText},
    {"frmMain.slid.down", "down", DownText},
    {"frmMain.notMoved", "notMoved", NotMovedText},
    {"frmMain.solved", "solved", SolvedText},
    {"frmMain.newGame", "newGame", NewGameText},
    {"frmMain.counter", "counter", CounterText},
    {"frmMain.saveFailed.quit", "endWithoutSaving", EndWithoutSavingText},
    {"frmMain.Damaged.lpText", "DamagedText", DamagedFileText},
    {"frmMain.Damaged.lpCaption", "DamagedCaption", DamagedFileCaption},
    {"frmMain.help.moves", "help.moves", MovesText},
    {"frmMain.help.solvedIn", "help.solvedIn", SolvedInText},
    {"frmMain.help.shortest", "help.shortest", ShortestText},
    {"frmMain.help.hint", "help.hint", HintText},
    {"frmMain.help.helped", "help.helped", HelpedText},
    {"frmMain.help.searching", "help.searching", SearchingText},
    {"locale", "help.locale", BuiltInLocale},
}};

// The names a screen reader gives the dialogs' controls that show none of
// their own; a language that lacks one of these keys keeps the Russian.
inline constexpr std::string_view AboutMemoName = "Об игре";
inline constexpr std::string_view NameEditName = "Имя игрока";
inline constexpr std::string_view LanguageListName = "Язык интерфейса";
inline constexpr std::string_view AwaySwatchName = "Цвет фишки не на своём месте";
inline constexpr std::string_view HomeSwatchName = "Цвет фишки на своём месте";
inline constexpr std::string_view AwayColorButtonName = "Изменить цвет фишки не на своём месте";
inline constexpr std::string_view HomeColorButtonName = "Изменить цвет фишки на своём месте";
inline constexpr std::string_view RecordsListName = "Таблица рекордов";
inline constexpr std::string_view LicenseMemoName = "Текст лицензионного соглашения";

// About window. "memoAbout": empty the memo, then add the value as its only line.
inline constexpr std::array<KeyBinding, 6> AboutKeys{{
    {"frmAbout.caption", "caption"},
    {"frmAbout.btnClose.hint", "btnClose.hint"},
    {"frmAbout.label", "memoAbout", NoAboutText},
    {"frmAbout.btnLicense", "btnLicense"},
    {"frmAbout.btnLicense.hint", "btnLicense.hint"},
    {"frmAbout.memo", "memoAbout.name", AboutMemoName},
}};

// Name-entry window. "UserNameText" is the edit's text; "ErrText" and
// "ErrCaption" are the text and caption of the empty-name error box.
inline constexpr std::array<KeyBinding, 10> InputKeys{{
    {"frmInp.caption", "caption"},
    {"frmInp.btnClose1.hint", "btnClose.hint"},
    {"frmInp.btnClose2", "cmdClose"},
    {"frmInp.btnClose2.hint", "cmdClose.hint"},
    {"frmInp.label", "Label3"},
    {"frmInp.label1", "Label4"},
    {"frmInp.defaulttext", "UserNameText"},
    {"frmInp.Err.lpText", "ErrText"},
    {"frmInp.Err.lpCaption", "ErrCaption"},
    {"frmInp.edit", "UserNameText.name", NameEditName},
}};

// Options window. When applyLanguage returns true for this table, the window
// then applies the same number to the main window with MainKeys (this
// window's file has been released by then; each call opens it anew).
inline constexpr std::array<KeyBinding, 13> OptionsKeys{{
    {"frmOpt.caption", "caption"},
    {"frmOpt.btnClose.hint", "btnClose.hint"},
    {"frmOpt.LngPanel", "Label3"},
    {"frmOpt.ColorPanel", "Label4"},
    {"frmOpt.btnChange", "cmdNewColor"},
    {"frmOpt.btnChange.hint", "cmdNewColor.hint"},
    {"frmOpt.btnChange1", "cmdNewColor1"},
    {"frmOpt.btnChange1.hint", "cmdNewColor1.hint"},
    {"frmOpt.lstLang", "lstLang.name", LanguageListName},
    {"frmOpt.Panel5", "Panel5.name", AwaySwatchName},
    {"frmOpt.Panel4", "Panel4.name", HomeSwatchName},
    {"frmOpt.btnChange1.name", "cmdNewColor1.name", AwayColorButtonName},
    {"frmOpt.btnChange.name", "cmdNewColor.name", HomeColorButtonName},
}};

// Records window.
inline constexpr std::array<KeyBinding, 7> RecordsKeys{{
    {"frmRec.caption", "caption"},
    {"frmRec.btnClose1.hint", "btnClose.hint"},
    {"frmRec.btnClose2", "SpBtClose"},
    {"frmRec.btnClose2.hint", "SpBtClose.hint"},
    {"frmRec.btnReset", "btnReset"},
    {"frmRec.btnReset.hint", "btnReset.hint"},
    {"frmRec.list", "lstRecords.name", RecordsListName},
}};

// Licence window.
inline constexpr std::array<KeyBinding, 3> LicenseKeys{{
    {"frmLic.caption", "caption"},
    {"frmLic.btnClose.hint", "btnClose.hint"},
    {"frmLic.memo", "memoLicense.name", LicenseMemoName},
}};

// Hands one text to its control; called in table order, at once per key.
using Setter = std::function<void(std::string_view target, const std::string& value)>;

// Applies language `number` (1-based) to one window. If no file is there,
// returns false and calls nothing. Otherwise the file is read once and
// released: the language's section is named by key "<number>" of section
// "languages"; if that section exists, every key of `table` is read in order
// (a missing key gives the binding's fallback, plus its suffix) and handed to
// `set`, and the result is true. A missing section sets nothing: false.
bool applyLanguage(const std::filesystem::path& file, int number, std::span<const KeyBinding> table, const Setter& set);
bool applyLanguage(const Profile& profile, int number, std::span<const KeyBinding> table, const Setter& set);

// The key of a language section that names the locale of the toolkit's own
// texts in that language ("ru", "en"), such as the colour dialog's.
inline constexpr std::string_view LocaleKey = "locale";

// The "locale" value of language `number`'s section; empty when the file,
// the section or the key is missing.
std::string languageLocale(const std::filesystem::path& file, int number);
std::string languageLocale(const Profile& profile, int number);

inline constexpr std::string_view UnnamedLanguage = "Без имени";

// The list never has more rows than this, whatever count the file claims:
// a count like 2147483647 would otherwise read for ever. Real files list a
// handful of languages.
inline constexpr int MaxListedLanguages = 1000;

struct LanguageRow {
  std::string section;  // the section named by the index, empty when the index lacks the entry
  std::string name;     // its "name", UnnamedLanguage when missing
  bool operator==(const LanguageRow&) const = default;
};

// The rows of the Options window's list, for n = 1 to the index's "num"
// (capped at MaxListedLanguages); row n - 1 is language number n. Empty when
// no file is there or the count is not a positive number.
std::vector<LanguageRow> languageList(const std::filesystem::path& file);
std::vector<LanguageRow> languageList(const Profile& profile);

// Where the game's language file is: beside the executable when anything
// stands there; otherwise, for an installed build, in
// <exeDir>/../share/kvadron when the file is there; otherwise the (missing)
// path beside the executable, so that nothing is loaded.
std::filesystem::path findLanguageFile(const std::filesystem::path& exeDir);

}  // namespace lang

// Tests of the shipped languages.ini against the windows' key tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lang/decode.h"
#include "lang/language.h"
#include "lang/plural.h"

namespace fs = std::filesystem;

namespace {

// Goes two folders up from the test data folder and then into resources. The tests below read the
// real file, so an edit to a translation can make them fail.
const fs::path ShippedFile = fs::path(KVADRON_TEST_DATA) / ".." / ".." / "resources" / "languages.ini";

// One key table with a name for failure messages. The span only views the table in lang and does
// not own it.
struct Window {
  const char* name;
  std::span<const lang::KeyBinding> table;
};
// The order is shared with BuiltInTexts: index w means the same window in both. A new window goes
// into the same position of each list.
const Window Windows[] = {
    {"main", lang::MainKeys},       {"About", lang::AboutKeys},     {"name entry", lang::InputKeys},
    {"Options", lang::OptionsKeys}, {"records", lang::RecordsKeys}, {"licence", lang::LicenseKeys},
};

// Each window's keys, the control each one sets and the text that control is
// built with; "" where the control starts empty and the file must fill it.
struct BuiltIn {
  const char* key;
  // The name under which the window receives the value; isButtonCaption judges a control by this
  // name, not by the key.
  const char* target;
  const char* text;
};
// The rows of a window stand in the order of its key table, because the tests compare the two by
// index. Adding, removing or moving a key in a lang table needs the same change here.
const std::vector<std::vector<BuiltIn>> BuiltInTexts = {
    {
        {"frmMain.caption", "caption", "Квадрон v3.3"},
        {"frmMain.btnClose.hint", "btnClose.hint", "Закрыть"},
        {"frmMain.btnHelp.hint", "btnHelp.hint", "О программе (F1)"},
        {"frmMain.btnMin.hint", "btnMin.hint", "Свернуть"},
        {"frmMain.btnNew", "btnNew", "&Новая"},
        {"frmMain.btnNew.hint", "btnNew.hint", "Начать новую игру"},
        {"frmMain.btnRecords", "btnRecords", "&Рекорды"},
        {"frmMain.btnRecords.hint", "btnRecords.hint", "Просмотреть таблицу рекордов"},
        {"frmMain.btnOptions", "btnOptions", "Настрой&ки"},
        {"frmMain.btnOptions.hint", "btnOptions.hint", "Изменить настройки игры"},
        {"frmMain.Panel.hint", "lblXod.hint", "Количество сделанных ходов"},
        {"frmMain.label", "Label3", "Количество ходов"},
        {"frmMain.board", "ParentPanel.name", "Игровое поле"},
        {"frmMain.board.cell", "ParentPanel.cell", "Ряд %1, столбец %2, фишка %3"},
        {"frmMain.board.empty", "ParentPanel.empty", "Ряд %1, столбец %2, пусто"},
        {"frmMain.shuffle", "ProgressBar.name", "Перемешивание"},
        {"frmMain.status", "StatusBar1.name", "Строка состояния"},
        {"frmMain.tile.home", "tile.home", "на своём месте"},
        {"frmMain.tile.away", "tile.away", "не на своём месте"},
        {"frmMain.slid", "slid", "%1 %2, %3"},
        {"frmMain.slid.left", "left", "влево"},
        {"frmMain.slid.right", "right", "вправо"},
        {"frmMain.slid.up", "up", "вверх"},
        {"frmMain.slid.down", "down", "вниз"},
        {"frmMain.notMoved", "notMoved", "Фишка %1 не рядом с пустой клеткой"},
        {"frmMain.solved", "solved", "Собрано! Ходов %1"},
        {"frmMain.newGame", "newGame", "Новая игра"},
        {"frmMain.counter", "counter", "Ходов %1"},
        {"frmMain.saveFailed.quit", "endWithoutSaving", "Выйти без сохранения"},
        {"frmMain.Damaged.lpText", "DamagedText",
         "Файл рекордов был повреждён. Загружено всё, что удалось прочитать; исходный файл сохранён как:"},
        {"frmMain.Damaged.lpCaption", "DamagedCaption", "Файл рекордов повреждён"},
        {"frmMain.help.moves", "help.moves", "ход|хода|ходов"},
        {"frmMain.help.solvedIn", "help.solvedIn", "Решено за %1."},
        {"frmMain.help.shortest", "help.shortest", "Кратчайшее решение — %1."},
        {"frmMain.help.hint", "help.hint", "Подсказка: фишка %1. До решения %2."},
        {"frmMain.help.helped", "help.helped", "С подсказкой игра не входит в рекорды."},
        {"frmMain.help.searching", "help.searching", "Ищу кратчайшее решение…"},
        {"locale", "help.locale", "ru"},
    },
    {
        {"frmAbout.caption", "caption", "О программе"},
        {"frmAbout.btnClose.hint", "btnClose.hint", "Закрыть"},
        {"frmAbout.label", "memoAbout", ""},
        {"frmAbout.btnLicense", "btnLicense", "Лицензия"},
        {"frmAbout.btnLicense.hint", "btnLicense.hint", "Прочитать лицензионное соглашение"},
        {"frmAbout.memo", "memoAbout.name", "Об игре"},
    },
    {
        {"frmInp.caption", "caption", "Поздравляю!"},
        {"frmInp.btnClose1.hint", "btnClose.hint", "Закрыть"},
        {"frmInp.btnClose2", "cmdClose", "&Закрыть"},
        {"frmInp.btnClose2.hint", "cmdClose.hint", "Закрыть"},
        {"frmInp.label", "Label3", "Количество ходов"},
        {"frmInp.label1", "Label4", "Ваш результат занесен в таблицу рекордов"},
        {"frmInp.defaulttext", "UserNameText", "Игрок"},
        {"frmInp.Err.lpText", "ErrText", ""},
        {"frmInp.Err.lpCaption", "ErrCaption", ""},
        {"frmInp.edit", "UserNameText.name", "Имя игрока"},
    },
    {
        {"frmOpt.caption", "caption", "Настройки"},
        {"frmOpt.btnClose.hint", "btnClose.hint", "Закрыть"},
        {"frmOpt.LngPanel", "Label3", "Языки"},
        {"frmOpt.ColorPanel", "Label4", "Цвет фишки"},
        {"frmOpt.btnChange", "cmdNewColor", "&Изменить"},
        {"frmOpt.btnChange.hint", "cmdNewColor.hint", "Изменить цвет фишки"},
        {"frmOpt.btnChange1", "cmdNewColor1", "И&зменить"},
        {"frmOpt.btnChange1.hint", "cmdNewColor1.hint", "Изменить цвет фишки"},
        {"frmOpt.lstLang", "lstLang.name", "Язык интерфейса"},
        {"frmOpt.Panel5", "Panel5.name", "Цвет фишки не на своём месте"},
        {"frmOpt.Panel4", "Panel4.name", "Цвет фишки на своём месте"},
        {"frmOpt.btnChange1.name", "cmdNewColor1.name", "Изменить цвет фишки не на своём месте"},
        {"frmOpt.btnChange.name", "cmdNewColor.name", "Изменить цвет фишки на своём месте"},
    },
    {
        {"frmRec.caption", "caption", "Рекорды"},
        {"frmRec.btnClose1.hint", "btnClose.hint", "Закрыть"},
        {"frmRec.btnClose2", "SpBtClose", "&Закрыть"},
        {"frmRec.btnClose2.hint", "SpBtClose.hint", "Закрыть"},
        {"frmRec.btnReset", "btnReset", "&Очистить"},
        {"frmRec.btnReset.hint", "btnReset.hint", "Очистить список"},
        {"frmRec.list", "lstRecords.name", "Таблица рекордов"},
    },
    {
        {"frmLic.caption", "caption", "Лицензионное соглашение"},
        {"frmLic.btnClose.hint", "btnClose.hint", "Закрыть"},
        {"frmLic.memo", "memoLicense.name", "Текст лицензионного соглашения"},
    },
};

// Hints and accessible names share their button's prefix, so the suffixes are ruled out as well.
// "btnNew" is a caption, while "btnNew.hint" and "cmdNewColor1.name" are not, and "Label3" fails
// on its prefix.
bool isButtonCaption(std::string_view target) {
  return !target.ends_with(".hint") && !target.ends_with(".name") &&
         (target.starts_with("btn") || target.starts_with("cmd") || target.starts_with("SpBt"));
}

// The order matters beyond looks: RussianIsTheBuiltInTexts asks for language 1 by position and
// expects Russian there.
TEST(LangShipped, ListsRussianEnglishAndUkrainianFirst) {
  const std::vector<lang::LanguageRow> rows = lang::languageList(ShippedFile);
  // Stops the test here if the list is short, since the lines below index three rows.
  ASSERT_GE(rows.size(), 3U);
  EXPECT_EQ(rows[0], (lang::LanguageRow{"Russian", "Русский"}));
  EXPECT_EQ(rows[1], (lang::LanguageRow{"English", "English"}));
  EXPECT_EQ(rows[2], (lang::LanguageRow{"Ukrainian", "Українська"}));
}

// Checks key and target of each row in order. RussianIsTheBuiltInTexts rests on this, because it
// matches the values it is handed to BuiltInTexts by position alone.
TEST(LangShipped, TablesAreTheWindowsKeys) {
  ASSERT_EQ(std::size(Windows), BuiltInTexts.size());
  for (std::size_t w = 0; w < BuiltInTexts.size(); ++w) {
    SCOPED_TRACE(Windows[w].name);
    // A length mismatch ends the test, as the loop would otherwise index past the end of the
    // shorter table.
    ASSERT_EQ(Windows[w].table.size(), BuiltInTexts[w].size());
    for (std::size_t i = 0; i < BuiltInTexts[w].size(); ++i) {
      EXPECT_EQ(Windows[w].table[i].key, BuiltInTexts[w][i].key);
      EXPECT_EQ(Windows[w].table[i].target, BuiltInTexts[w][i].target);
    }
  }
}

// Applies the first language to each window's table and collects what the callback is handed.
// Equality with the built-in text means that choosing Russian changes no wording, whichever source
// a control was filled from.
TEST(LangShipped, RussianIsTheBuiltInTexts) {
  for (std::size_t w = 0; w < BuiltInTexts.size(); ++w) {
    SCOPED_TRACE(Windows[w].name);
    std::vector<std::string> handed;
    // Languages are numbered from 1 here, so 1 is rows[0] of the language list. The callback drops
    // the target name and keeps only the values, which makes their order significant.
    ASSERT_TRUE(lang::applyLanguage(ShippedFile, 1, Windows[w].table,
                                    [&](std::string_view, const std::string& value) { handed.push_back(value); }));
    // One value per key is required before values are paired with rows; a skipped key would shift
    // each later pair.
    ASSERT_EQ(handed.size(), BuiltInTexts[w].size());
    for (std::size_t i = 0; i < handed.size(); ++i) {
      SCOPED_TRACE(BuiltInTexts[w][i].key);
      const std::string builtIn = BuiltInTexts[w][i].text;
      if (builtIn.empty()) {
        EXPECT_FALSE(handed[i].empty());  // the texts that only the file gives
      } else {
        EXPECT_EQ(handed[i], builtIn);
      }
    }
  }
}

// Comparing whole sets catches both a key that a translation lacks and a key that no window uses.
// The expected set is built from the window tables, so a key added to a table must be added to
// each language section as well.
TEST(LangShipped, EveryLanguageHasEveryKeyAndNoOther) {
  // "name" belongs to the section itself and to no window table, so it is put in by hand. The
  // locale key is also listed in the main window's table, and the set absorbs the repetition.
  std::set<std::string> expected = {"name", std::string(lang::LocaleKey)};
  for (const Window& window : Windows) {
    for (const lang::KeyBinding& binding : window.table) expected.emplace(binding.key);
  }
  const lang::Profile profile = lang::Profile::load(ShippedFile);
  const std::vector<lang::LanguageRow> rows = lang::languageList(profile);
  // With no languages the loop below would check nothing and the test would pass.
  ASSERT_FALSE(rows.empty());
  for (const lang::LanguageRow& row : rows) {
    SCOPED_TRACE(row.section);
    const std::vector<std::string> names = profile.keyNames(row.section);
    // Compared as written: a key in another case would still be read, but the
    // file is a template for translators and keeps one spelling.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    for (const std::string& key : names) {
      // The empty default makes a missing value look the same as an empty one, and the next check
      // rejects both.
      const std::string value = profile.readString(row.section, key, "");
      EXPECT_FALSE(value.empty()) << key;
      // The comparison is strict and counts characters rather than bytes, so a Cyrillic text is
      // not charged double for its UTF-8 encoding. A value that just reaches the limit fails.
      EXPECT_LT(lang::countCharacters(value), lang::MaxValueCharacters) << key;  // nothing cut off
    }
  }
}

// The "%1", "%2", ... of a text in the order they stand.
std::vector<char> placeholders(const std::string& text) {
  // Collects the digit after each percent sign: "%1 %2, %3" gives 1, 2, 3. Only one digit is read,
  // a percent sign followed by anything else is passed over, and one at the very end of the text
  // stops the loop.
  std::vector<char> found;
  for (std::size_t i = text.find('%'); i != std::string::npos && i + 1 < text.size(); i = text.find('%', i + 1))
    if (text[i + 1] >= '1' && text[i + 1] <= '9') found.push_back(text[i + 1]);
  // Sorting discards the positions, so a translation may put %2 before %1. Repeats are kept, so a
  // text with %1 twice differs from a text with it once.
  std::sort(found.begin(), found.end());
  return found;
}

// The yardstick is the fallback text in the key table, not the Russian section, so Russian is
// checked like the other languages. A lost %1 would leave a number out of the message, and an
// added one would have no counterpart in the program's text.
TEST(LangShipped, TranslationsKeepEveryNumberTheTextNames) {
  const lang::Profile profile = lang::Profile::load(ShippedFile);
  for (const lang::LanguageRow& row : lang::languageList(profile)) {
    for (const Window& window : Windows) {
      for (const lang::KeyBinding& binding : window.table) {
        SCOPED_TRACE(row.section + ", " + std::string(binding.key));
        EXPECT_EQ(placeholders(profile.readString(row.section, binding.key, "")),
                  placeholders(std::string(binding.fallback)));
      }
    }
  }
}

// Joins the three parts that counting depends on: the locale a section names, the forms it lists
// and the rule countedText applies. The expected rows follow the order of the languages in the
// file.
TEST(LangShipped, EachLanguageNamesItsLocaleAndCountsMovesByItsRule) {
  const lang::Profile profile = lang::Profile::load(ShippedFile);
  const struct {
    const char* locale;
    // 21 separates the two kinds of rule: it takes the first form in Russian, Ukrainian and
    // Belarusian, but the plural in English and German.
    const char* counted[4];  // 1, 2, 5 and 21 moves
  } expected[] = {
      {"ru", {"1 ход", "2 хода", "5 ходов", "21 ход"}},   {"en", {"1 move", "2 moves", "5 moves", "21 moves"}},
      {"uk", {"1 хід", "2 ходи", "5 ходів", "21 хід"}},   {"be", {"1 ход", "2 хады", "5 хадоў", "21 ход"}},
      {"de", {"1 Zug", "2 Züge", "5 Züge", "21 Züge"}},
  };
  const auto rows = lang::languageList(profile);
  // Equal sizes are demanded, so a language added to the file needs a row in the table above
  // before this test passes again.
  ASSERT_EQ(rows.size(), std::size(expected));
  // n is the language number counted from 1, as languageLocale takes it, hence n - 1 for both
  // arrays.
  for (std::size_t n = 1; n <= rows.size(); ++n) {
    const auto& e = expected[n - 1];
    const std::string locale = lang::languageLocale(profile, int(n));
    EXPECT_EQ(locale, e.locale) << "language " << n;
    const std::string forms = profile.readString(rows[n - 1].section, "frmMain.help.moves", "");
    const long long counts[] = {1, 2, 5, 21};
    // The forms and the locale both come from the file. For Russian, "ход|хода|ходов" with 5 must
    // give "5 ходов".
    for (std::size_t i = 0; i < std::size(counts); ++i)
      EXPECT_EQ(lang::countedText(forms, locale, counts[i]), e.counted[i]) << rows[n - 1].section;
  }
}

// Letters need to differ only within one window, so the set starts empty for each window of each
// language. Two windows may share a letter, as the Russian "&Закрыть" does in the name entry and
// records windows.
TEST(LangShipped, EachButtonOfAWindowHasItsOwnAccelerator) {
  const lang::Profile profile = lang::Profile::load(ShippedFile);
  for (const lang::LanguageRow& row : lang::languageList(profile)) {
    for (const Window& window : Windows) {
      SCOPED_TRACE(row.section + ", " + window.name + " window");
      std::set<std::string> letters;
      for (const lang::KeyBinding& binding : window.table) {
        // Labels, hints and window captions are skipped, because only button captions carry an
        // accelerator here.
        if (!isButtonCaption(binding.target)) continue;
        const std::string caption = profile.readString(row.section, binding.key, "");
        const std::string russian = profile.readString("Russian", binding.key, "");
        const std::size_t marker = caption.find('&');
        // A button marks a letter exactly when its Russian caption does.
        ASSERT_EQ(marker != std::string::npos, russian.find('&') != std::string::npos) << caption;
        // Some captions have no marker in Russian either, such as "Лицензия", and have no letter
        // to compare.
        if (marker == std::string::npos) continue;
        EXPECT_EQ(caption.find('&', marker + 1), std::string::npos) << caption;
        // A marker as the last character would have no letter after it.
        ASSERT_LT(marker + 1, caption.size()) << caption;
        const std::string_view rest = std::string_view(caption).substr(marker + 1);
        // Takes one whole character, not one byte, and folds its case so that "З" and "з" collide.
        // The insert reports false when the letter is already taken. In the Russian Options window
        // "&Изменить" gives и and "И&зменить" gives з, so both go in.
        EXPECT_TRUE(letters.insert(lang::foldCase(lang::firstCharacters(rest, 1))).second) << caption;
      }
    }
  }
}

}  // namespace

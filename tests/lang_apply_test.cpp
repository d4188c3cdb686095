// Tests of the language loader, the language list and the file's lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "lang/language.h"
#include "tests/temp_folder.h"

namespace fs = std::filesystem;
using Handed = std::vector<std::pair<std::string, std::string>>;

namespace {

// The data folder is fixed when the tests are built, so they do not depend on the working
// directory.
const fs::path ApplyFile = fs::path(KVADRON_TEST_DATA) / "lang" / "apply.ini";

// Applies a language and records every text handed to the window, in order.
std::pair<bool, Handed> apply(const fs::path& file, int number, std::span<const lang::KeyBinding> table) {
  // The pairs own their strings, so they stay valid after the loader returns. Nothing is added
  // unless the loader calls back, which lets tests check that a failed load hands over nothing.
  Handed handed;
  const bool found = lang::applyLanguage(file, number, table, [&](std::string_view target, const std::string& value) {
    handed.emplace_back(target, value);
  });
  return {found, handed};
}

TEST(LangApply, FoundSectionHandsEveryKeyInTableOrder) {
  // The file holds these keys in another order and case.
  const Handed expected = {
      {"caption", "Title v3.3"},
      {"btnClose.hint", "Close"},
      {"btnHelp.hint", "Help"},
      {"btnMin.hint", "Minimise"},
      {"btnNew", "&New"},
      {"btnNew.hint", "New game"},
      {"btnRecords", "&Records"},
      {"btnRecords.hint", "Records table"},
      {"btnOptions", "&Options"},
      {"btnOptions.hint", "Options window"},
      {"lblXod.hint", "Move counter"},
      {"Label3", "Moves"},
      // The file lacks the texts that no control shows: they stay Russian.
      {"ParentPanel.name", "Игровое поле"},
      {"ParentPanel.cell", "Ряд %1, столбец %2, фишка %3"},
      {"ParentPanel.empty", "Ряд %1, столбец %2, пусто"},
      {"ProgressBar.name", "Перемешивание"},
      {"StatusBar1.name", "Строка состояния"},
      {"tile.home", "на своём месте"},
      {"tile.away", "не на своём месте"},
      {"slid", "%1 %2, %3"},
      {"left", "влево"},
      {"right", "вправо"},
      {"up", "вверх"},
      {"down", "вниз"},
      {"notMoved", "Фишка %1 не рядом с пустой клеткой"},
      {"solved", "Собрано! Ходов %1"},
      {"newGame", "Новая игра"},
      {"counter", "Ходов %1"},
      {"endWithoutSaving", "Выйти без сохранения"},
      {"DamagedText", "Файл рекордов был повреждён. Загружено всё, что удалось прочитать; исходный файл сохранён как:"},
      {"DamagedCaption", "Файл рекордов повреждён"},
      {"help.moves", "ход|хода|ходов"},
      {"help.solvedIn", "Решено за %1."},
      {"help.shortest", "Кратчайшее решение — %1."},
      {"help.hint", "Подсказка: фишка %1. До решения %2."},
      {"help.helped", "С подсказкой игра не входит в рекорды."},
      {"help.searching", "Ищу кратчайшее решение…"},
      {"help.locale", "de_AT"},  // the section's own locale, which names its plural rule
  };
  // Whole vectors are compared, so a missing, extra or misplaced entry fails. A key added to
  // lang::MainKeys needs its row above, at the same position.
  EXPECT_EQ(apply(ApplyFile, 1, lang::MainKeys), std::pair(true, expected));
}

TEST(LangApply, SectionLackingKeysBlanksItsTargets) {
  const auto [mainFound, mainTexts] = apply(ApplyFile, 2, lang::MainKeys);
  // The section exists, so the load counts as found even though it supplies none of the texts.
  ASSERT_TRUE(mainFound);
  // The loop below indexes both lists with the same number, so their sizes must agree first.
  ASSERT_EQ(mainTexts.size(), lang::MainKeys.size());
  // The version is added to the caption even when the title is missing, which leaves only " v3.3".
  // The loop therefore starts at 1.
  EXPECT_EQ(mainTexts[0], (std::pair<std::string, std::string>("caption", " v3.3")));
  for (std::size_t i = 1; i < mainTexts.size(); ++i) {
    // A key with a text of its own blanks its control; the rest keep Russian.
    EXPECT_EQ(mainTexts[i].second, lang::MainKeys[i].fallback) << mainTexts[i].first;
    // The first twelve entries, 0 to 11, end with Label3 and have no fallback. ParentPanel.name,
    // at 12, is the first that has one. A key inserted among them shifts this limit.
    EXPECT_EQ(lang::MainKeys[i].fallback.empty(), i < 12) << mainTexts[i].first;
  }

  // Here fallbacks and blanks are mixed: memoAbout and its name have texts of their own, while the
  // caption and the button texts go blank.
  const auto [aboutFound, about] = apply(ApplyFile, 2, lang::AboutKeys);
  ASSERT_TRUE(aboutFound);
  const Handed aboutExpected = {
      {"caption", ""},    {"btnClose.hint", ""},   {"memoAbout", "Не найден раздел в languages.ini"},
      {"btnLicense", ""}, {"btnLicense.hint", ""}, {"memoAbout.name", "Об игре"},
  };
  EXPECT_EQ(about, aboutExpected);
}

TEST(LangApply, TheLocaleOfALanguageIsItsSectionsKeyOrNothing) {
  TempFolder folder;
  const struct {
    const char* what;
    fs::path file;
    int number;
    std::string locale;
  } cases[] = {
      {"the key, in any case", ApplyFile, 1, "de_AT"},   {"a section without the key", ApplyFile, 2, ""},
      {"a section the file lacks", ApplyFile, 3, ""},    {"no language chosen", ApplyFile, 0, ""},
      {"no file", folder.path() / "missing.ini", 1, ""},
  };
  // An empty result covers every kind of absence alike, so a caller cannot tell a missing file
  // from a missing key.
  for (const auto& c : cases) EXPECT_EQ(lang::languageLocale(c.file, c.number), c.locale) << c.what;
}

TEST(LangApply, NoSectionSetsNothing) {
  TempFolder folder;
  // A folder bearing a file's name exists but cannot be read as one. It must count as no file.
  fs::create_directory(folder.path() / "directory.ini");
  const struct {
    const char* what;
    fs::path file;
    int number;
  } cases[] = {
      {"the index names a section the file lacks", ApplyFile, 3},
      {"the index has no entry for the number", ApplyFile, 4},
      {"the index entry is empty", ApplyFile, 5},
      {"nothing selected in the list (0)", ApplyFile, 0},
      {"a negative number", ApplyFile, -1},
      {"no file", folder.path() / "missing.ini", 1},
      {"a folder in place of the file", folder.path() / "directory.ini", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a section the callback is not run at all, so the controls keep the texts they had.
    // The fallbacks in the tables apply only once a section has been found.
    EXPECT_EQ(apply(c.file, c.number, lang::MainKeys), std::pair(false, Handed{}));
    EXPECT_EQ(apply(c.file, c.number, lang::AboutKeys), std::pair(false, Handed{}));
  }
}

// --- The language list -------------------------------------------------------------

using Rows = std::vector<lang::LanguageRow>;

TEST(LangList, RowsFollowTheIndex) {
  // This stands in where the section or its "name" key is missing. A key that is present but empty
  // is kept as an empty name.
  const std::string unnamed(lang::UnnamedLanguage);
  // num alone decides how many rows there are. A count of 3 with one entry gives three rows, two
  // of them with an empty section. A num that is missing, negative or followed by other text gives
  // none, even if entries exist.
  const struct {
    const char* what;
    std::string file;
    Rows rows;
  } cases[] = {
      {"num in hexadecimal, an entry without its section",
       "[Languages]\nnum=0x3\n1=A\n2=B\n3=Gone\n[A]\nname=Alpha\n[B]\nname=Beta\n",
       {{"A", "Alpha"}, {"B", "Beta"}, {"Gone", unnamed}}},
      {"a section without \"name\"", "[Languages]\nnum=1\n1=A\n[A]\nother=1\n", {{"A", unnamed}}},
      {"an empty \"name\"", "[Languages]\nnum=1\n1=A\n[A]\nname=\n", {{"A", ""}}},
      {"a count beyond the entries",
       "[Languages]\nnum=3\n1=A\n[A]\nname=Alpha\n",
       {{"A", "Alpha"}, {"", unnamed}, {"", unnamed}}},
      {"the index header in any case", "[lAnGuAgEs]\nNUM=1\n1=a\n[A]\nNAME=Alpha\n", {{"a", "Alpha"}}},
      {"num not a number", "[Languages]\nnum=2 languages\n1=A\n[A]\nname=Alpha\n", {}},
      {"num negative", "[Languages]\nnum=-1\n1=A\n", {}},
      {"num missing", "[Languages]\n1=A\n[A]\nname=Alpha\n", {}},
      {"no index", "[A]\nname=Alpha\n", {}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row writes over the same file, and write() gives back its path.
    EXPECT_EQ(lang::languageList(folder.write("languages.ini", c.file)), c.rows);
  }
}

TEST(LangList, AHugeCountIsCapped) {
  TempFolder folder;
  // The largest 32-bit signed number in decimal and in hexadecimal, then a much smaller count that
  // must be capped as well.
  for (const char* count : {"2147483647", "0x7FFFFFFF", "1001"}) {
    SCOPED_TRACE(count);
    const fs::path file =
        folder.write("languages.ini", std::string("[Languages]\nnum=") + count + "\n1=A\n[A]\nname=Alpha\n");
    const Rows rows = lang::languageList(file);
    // front() and back() need a list that is not empty, so a wrong size stops the test.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(lang::MaxListedLanguages));
    EXPECT_EQ(rows.front(), (lang::LanguageRow{"A", "Alpha"}));
    // The cap limits the count and not the entries: with only one entry in the index, the rest of
    // the list is filled with unnamed rows.
    EXPECT_EQ(rows.back(), (lang::LanguageRow{"", std::string(lang::UnnamedLanguage)}));
  }
}

TEST(LangList, NothingWithoutAReadableFile) {
  TempFolder folder;
  fs::create_directory(folder.path() / "directory.ini");
  EXPECT_TRUE(lang::languageList(folder.path() / "missing.ini").empty());
  // A folder in place of the file gives an empty list, the same as a missing file, and no
  // exception.
  EXPECT_TRUE(lang::languageList(folder.path() / "directory.ini").empty());
}

// --- Where the file is -------------------------------------------------------------

TEST(LangFind, BesideTheExecutableFirstThenTheInstalledFolder) {
  TempFolder folder;
  const fs::path bin = folder.path() / "bin";
  fs::create_directories(bin);
  const fs::path beside = bin / "languages.ini";

  // Nothing anywhere: the path beside the executable, which loads nothing.
  EXPECT_EQ(lang::findLanguageFile(bin), beside);

  // The installed folder is found from the executable's own: share/kvadron stands next to bin, not
  // inside it.
  const fs::path installed = folder.write("share/kvadron/languages.ini", "[Languages]\n");
  // equivalent() asks whether both paths lead to the same file, so the spelling of the path found
  // does not matter. The other checks compare the paths as written.
  EXPECT_TRUE(fs::equivalent(lang::findLanguageFile(bin), installed));

  folder.write("bin/languages.ini", "[Languages]\n");
  // Both files exist now, and the one beside the executable takes precedence.
  EXPECT_EQ(lang::findLanguageFile(bin), beside);

  // Whatever stands beside the executable wins, even when it cannot be read.
  fs::remove(beside);
  // The installed file is still there and readable, so this shows that existence decides the
  // lookup. Falling back on unreadable files would change the result here.
  fs::create_directory(beside);
  EXPECT_EQ(lang::findLanguageFile(bin), beside);
}

}  // namespace

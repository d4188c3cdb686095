// The main window's texts from the language file: a found section, a
// missing one, a section lacking keys, and texts that look like markup.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QCursor>
#include <QStatusBar>
#include <QTest>
#include <QTemporaryDir>

#include "frame/hints.h"
#include "frame/paths.h"
#include "lang/language.h"
#include "tests/main_window_support.h"

namespace {

// Builds real main windows over language files, applies language numbers and compares the texts
// that come out. textsOf takes a snapshot of nine texts from the window, its frame, the
// application title and the hints, so a test takes a new one after a language change.
// expectBuiltIn checks such a snapshot against the Russian texts, both as a starting state and as
// a sign that nothing changed. Harness windows get their language file from the test or have none,
// while one test builds TfrmMain straight from MainSettings and leaves the choice to the program.
struct MainTexts {
  QString title, appTitle, btnNew, btnRecords, btnOptions, legend;
  QString newHint, counterHint, closeHint;
};

MainTexts textsOf(TfrmMain& w) {
  // The braces fill MainTexts by position and the fields are all QStrings, so a swapped pair would
  // still compile. Keep this order equal to the order of the fields.
  return {w.frame().title(), applicationTitle(), w.btnNew->caption(), w.btnRecords->caption(), w.btnOptions->caption(),
          w.Label3->text(),  hint(w.btnNew),     hint(w.lblXod),      hint(w.btnClose)};
}

void expectBuiltIn(TfrmMain& w) {
  const MainTexts t = textsOf(w);
  EXPECT_EQ(t.title, QStringLiteral("Квадрон v3.3"));
  EXPECT_EQ(t.btnNew, QStringLiteral("&Новая"));
  EXPECT_EQ(t.legend, QStringLiteral("Количество ходов"));
  EXPECT_EQ(t.counterHint, QStringLiteral("Количество сделанных ходов"));
}

}  // namespace

TEST(MainLanguage, ShippedEnglishReplacesEveryText) {
  MainWindowHarness w(1700000000, shippedLanguages());
  expectBuiltIn(*w.window);  // LngNum 1 is Russian: the built-in texts
  w->ApplyLanguage(2);
  const MainTexts t = textsOf(*w.window);
  EXPECT_EQ(t.title, QStringLiteral("Kvadron v3.3"));
  EXPECT_EQ(t.appTitle, t.title);
  EXPECT_EQ(w->windowTitle(), t.title);
  EXPECT_EQ(w->frame().Label1->text(), t.title);
  EXPECT_NE(t.btnNew, QStringLiteral("&Новая"));
  EXPECT_NE(t.legend, QStringLiteral("Количество ходов"));
  EXPECT_NE(t.newHint, QStringLiteral("Начать новую игру"));
  EXPECT_NE(t.closeHint, QStringLiteral("Закрыть"));
  // English has replaced the texts by now, so this passes only if applying 1 brings the four
  // checked ones back exactly.
  w->ApplyLanguage(1);
  expectBuiltIn(*w.window);

  // The hint under the pointer is shown in the language applied, with no move of the pointer.
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
  QCursor::setPos(w->btnNew->mapToGlobal(QPoint(3, 3)));
  movePointer(w->btnNew, QPoint(3, 3));
  // Asserted first, because the English text below shows a refresh only if the Russian hint was on
  // display before it.
  ASSERT_EQ(w->StatusBar1->currentMessage(), QStringLiteral("Начать новую игру"));
  w->ApplyLanguage(2);
  EXPECT_EQ(w->StatusBar1->currentMessage(), QStringLiteral("Start a new game"));
}

TEST(MainLanguage, MissingFileOrSectionChangesNothing) {
  TempFolder dir;
  // Language 1 names no section there is, 2 one without keys, 3 has no entry.
  const auto file = dir.write("languages.ini",
                              "[Languages]\nnum=3\n1=Nowhere\n2=Empty\n\n[Empty]\n; only a comment\n"
                              "[Other]\nfrmMain.caption=Other\n");
  MainWindowHarness fresh(1700000000, file);
  // One window goes through the whole loop, so a text spoilt by one number would still show under
  // the later ones. 4 lies past num=3; 0 and -1 lie below the first entry.
  for (int number : {1, 2, 3, 4, 0, -1}) {
    fresh->ApplyLanguage(number);
    expectBuiltIn(*fresh.window);
  }
  MainWindowHarness noFile;  // the harness's language file does not exist
  noFile->ApplyLanguage(1);
  expectBuiltIn(*noFile.window);
}

TEST(MainLanguage, ASectionLackingKeysBlanksTheirTargets) {
  TempFolder dir;
  const auto file = dir.write("languages.ini",
                              "[Languages]\nnum=1\n1=Partial\n\n[Partial]\nname=Partial\n"
                              "frmMain.btnNew=&Go\n");
  // No ApplyLanguage call follows: the window takes language 1 while it is built. Partial has
  // keys, so unlike the keyless section in the test above it is applied, and the keys it lacks
  // come out empty.
  MainWindowHarness w(1700000000, file);
  const MainTexts t = textsOf(*w.window);
  // The version does not come from the file: an empty caption still gets it, with the space that
  // divides the two.
  EXPECT_EQ(t.title, QStringLiteral(" v3.3"));
  EXPECT_EQ(t.appTitle, QStringLiteral(" v3.3"));
  EXPECT_EQ(t.btnNew, QStringLiteral("&Go"));
  EXPECT_EQ(t.btnRecords, QString());
  EXPECT_EQ(t.legend, QString());
  EXPECT_EQ(t.counterHint, QString());
}

TEST(MainLanguage, TextsFromTheFileAreShownAsPlainText) {
  TempFolder dir;
  const std::string markup = "<b>bold</b> <a href=\"x\">link</a>";
  const auto file =
      dir.write("languages.ini", "[Languages]\nnum=1\n1=Odd\n[Odd]\nfrmMain.label=" + markup +
                                     "\nfrmMain.caption=" + markup + "\nfrmMain.btnNew.hint=" + markup + "\n");
  MainWindowHarness w(1700000000, file);
  const QString expected = QString::fromStdString(markup);
  EXPECT_EQ(w->Label3->text(), expected);
  // QLabel's default, Qt::AutoText, would take these tags for rich text and hide them.
  EXPECT_EQ(w->Label3->textFormat(), Qt::PlainText);
  EXPECT_EQ(w->frame().Label2->text(), expected + QStringLiteral(" v3.3"));
  EXPECT_EQ(w->frame().Label2->textFormat(), Qt::PlainText);
  EXPECT_FALSE(w->Label3->openExternalLinks());
  w->show();
  movePointer(w->btnNew, QPoint(3, 3));
  EXPECT_EQ(w->StatusBar1->currentMessage(), expected);
}

TEST(MainLanguage, ByDefaultTheFileBesideTheProgramIsRead) {
  TempFolder dir;
  MainSettings settings;
  // Only the key file is redirected, into the temporary folder. The language file stays unset, so
  // the window has to find it by itself.
  settings.registryFile = dir.path() / "kvadron.reg";
  TfrmMain w(settings);
  EXPECT_EQ(w.languageFile(), shippedLanguages());
  w.ApplyLanguage(2);
  EXPECT_EQ(w.frame().title(), QStringLiteral("Kvadron v3.3"));
}

// The program's folder becomes a path through UTF-16: on Windows a folder
// named in Cyrillic would otherwise be mangled by the 8-bit code page and
// the language file not found.
TEST(MainLanguage, AFileInAFolderWithACyrillicNameIsFound) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("Иван Ёжиков"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // QFile::copy creates no folders, so mkpath has to come first.
  ASSERT_TRUE(QFile::copy(QString::fromStdU16String(shippedLanguages().u16string()),
                          folder + QStringLiteral("/languages.ini")));
  const std::filesystem::path file = lang::findLanguageFile(toPath(folder));
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  MainWindowHarness w(1700000000, file);
  w->ApplyLanguage(2);
  EXPECT_EQ(textsOf(*w.window).title, QStringLiteral("Kvadron v3.3"));
}

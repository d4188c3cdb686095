// The Options window: its layout, the language list and what choosing a
// language does to both windows, the two colour rows, and the main window's
// Options button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/ufrmOptions.h"
#include "frame/hints.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// Test data with gaps: its index has four entries, of which one has a name, and some of the
// sections are missing or incomplete.
std::filesystem::path oddLanguages() { return std::filesystem::path(KVADRON_TEST_DATA) / "options" / "languages.ini"; }

// A main window on `languageFile` with language `lngNum`, and its Options
// window, shown as the Options button shows it: what the window changes
// reaches the main window.
struct OptionsHarness {
  // The main window is created first, then prepared() changes it, and only then is the Options
  // window built on it and shown. beforeShow is the place for whatever the Options window must
  // find when it opens.
  explicit OptionsHarness(std::filesystem::path languageFile = {}, int lngNum = 1,
                          const std::function<void(TfrmMain&)>& beforeShow = {})
      : main(1700000000, std::move(languageFile)), options(prepared(*main.window, lngNum, beforeShow)) {
    options.show();
  }
  TfrmOptions* operator->() const { return options.get(); }

  // Runs inside the initializer of `options`, so it is static and uses nothing of the half-built
  // harness except the window passed in. It sets the number without applying the language, so the
  // main window keeps the texts it was created with until the Options window is shown.
  static TfrmMain& prepared(TfrmMain& main, int lngNum, const std::function<void(TfrmMain&)>& beforeShow) {
    main.LngNum = lngNum;
    if (beforeShow) beforeShow(main);
    return main;
  }

  // Must stay declared before `options`: members are initialized in this order whatever the
  // initializer list says, and destroyed in reverse, so the Options window goes before the window
  // it refers to.
  MainWindowHarness main;
  DialogHarness<TfrmOptions> options;
};

QStringList rowsOf(const QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

// visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to the
// list around it. The row must be in view.
void clickRow(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

}  // namespace

// Looks at the window without showing it, so the colours and texts are those it is constructed
// with.
TEST(OptionsWindow, AsBuilt) {
  DialogHarness<TfrmOptions> harness;
  TfrmOptions& d = *harness.get();
  // Each entry gives a widget, its parent and its place within that parent. Read the colour rows
  // by position and not by number: Panel5 and cmdNewColor1 are the upper row, Panel4 and
  // cmdNewColor the lower.
  const Placed rows[] = {
      {"Panel2", "Panel", {16, 40, 205, 121}},       {"Label3", "Panel2", {11, 8, 183, 13}},
      {"lstLang", "Panel2", {16, 24, 174, 82}},      {"Panel3", "Panel", {16, 168, 205, 89}},
      {"Label4", "Panel3", {16, 8, 177, 17}},        {"Panel5", "Panel3", {16, 24, 41, 26}},
      {"cmdNewColor1", "Panel3", {112, 24, 73, 26}}, {"Panel4", "Panel3", {16, 55, 41, 26}},
      {"cmdNewColor", "Panel3", {112, 55, 73, 26}},  {"btnClose", "Panel", {210, 4, 20, 20}},
  };
  EXPECT_EQ(d.size(), QSize(236, 276));
  EXPECT_EQ(d.frame().title(), QStringLiteral("Настройки"));
  expectLayout(&d, rows);
  for (const auto& [label, text] : {std::pair{d.Label3, u"Языки"}, std::pair{d.Label4, u"Цвет фишки"}}) {
    EXPECT_EQ(label->text(), QString::fromUtf16(text));
    // Masked, so that a vertical alignment flag beside the horizontal one does not matter.
    EXPECT_EQ(label->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 232));
    EXPECT_FALSE(label->autoFillBackground());
  }
  // Both buttons carry the same word, so each marks a different letter as its Alt key; a shared
  // letter would be ambiguous within one window.
  for (const auto& [button, caption] :
       {std::pair{d.cmdNewColor, u"&Изменить"}, std::pair{d.cmdNewColor1, u"И&зменить"}}) {
    EXPECT_EQ(button->caption(), QString::fromUtf16(caption));
    EXPECT_EQ(hint(button), QStringLiteral("Изменить цвет фишки"));
  }
  for (const BevelPanel* group : {d.Panel2, d.Panel3}) {
    EXPECT_EQ(group->bevelOuter(), BevelPanel::Bevel::Raised);
    EXPECT_EQ(group->bevelInner(), BevelPanel::Bevel::Lowered);
    EXPECT_EQ(group->borderWidth(), 2);
  }
  for (const BevelPanel* swatch : {d.Panel4, d.Panel5}) {
    EXPECT_EQ(swatch->bevelOuter(), BevelPanel::Bevel::Raised);
    EXPECT_EQ(swatch->bevelWidth(), 1);
    EXPECT_TRUE(swatch->caption().isEmpty());
  }
  EXPECT_EQ(d.Panel5->color(), clWindowText);
  EXPECT_EQ(d.Panel4->color(), clRed);
  EXPECT_EQ(d.lstLang->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(d.lstLang->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(d.lstLang->count(), 0);
}

TEST(OptionsWindow, WithoutALanguageFileTheListIsEmptyAndTheTextsBuiltIn) {
  DialogHarness<TfrmOptions> d;
  // Set before show(), which is when the swatches take their colours from the data. Two different
  // colours reveal a swap of the rows.
  d.data.TrueColor = colorRGB(1, 2, 3);
  d.data.FalseColor = colorRGB(4, 5, 6);
  d.show();
  EXPECT_EQ(d->lstLang->count(), 0);
  EXPECT_EQ(d->frame().title(), QStringLiteral("Настройки"));
  EXPECT_EQ(d->Label3->text(), QStringLiteral("Языки"));
  EXPECT_EQ(d->cmdNewColor->caption(), QStringLiteral("&Изменить"));
  EXPECT_EQ(d->Panel4->color(), colorRGB(1, 2, 3)) << "the lower swatch shows TrueColor";
  EXPECT_EQ(d->Panel5->color(), colorRGB(4, 5, 6)) << "the upper swatch shows FalseColor";
  EXPECT_EQ(d.data.LngNum, 1);
  EXPECT_TRUE(d.languagesChanged.empty()) << "no language was there to change to";
}

TEST(OptionsWindow, ShowingAppliesTheStoredLanguageToBothWindows) {
  // The language number counts from 1 and the row from 0, so German, number 5, is row 4. A
  // language whose section is missing still has its row, because the index lists it, while number
  // 9 has none and falls back to row 0. A section without a name leaves the main title with the
  // version alone.
  const struct {
    const char* what;
    std::filesystem::path file;
    int lngNum;
    const char16_t* title;
    const char16_t* mainTitle;
    int currentRow;  // the language in use, unselected; the first row for none
  } cases[] = {
      {"Russian", shippedLanguages(), 1, u"Настройки", u"Квадрон v3.3", 0},
      {"English", shippedLanguages(), 2, u"Options", u"Kvadron v3.3", 1},
      {"German", shippedLanguages(), 5, u"Optionen", u"Kvadron v3.3", 4},
      {"a number past the index", shippedLanguages(), 9, u"Настройки", u"Квадрон v3.3", 0},
      // The main window took language 1 ("Alpha") when it was created.
      {"a missing section", oddLanguages(), 2, u"Настройки", u"Alpha v3.3", 1},
      {"a section without a main window's keys", oddLanguages(), 3, u"Nameless options", u" v3.3", 2},
  };
  for (const auto& c : cases) {
    OptionsHarness d(c.file, c.lngNum);
    EXPECT_EQ(d->frame().title(), QString::fromUtf16(c.title)) << c.what;
    EXPECT_EQ(d.main->frame().title(), QString::fromUtf16(c.mainTitle)) << c.what;
    EXPECT_EQ(d.main->LngNum, c.lngNum) << c.what << ": showing stores nothing";
    // No row may be selected yet. The current row only marks where the arrow keys start, and
    // selecting it on showing could be taken for a choice by the player.
    EXPECT_TRUE(d->lstLang->selectedItems().isEmpty()) << c.what;
    EXPECT_EQ(d->lstLang->currentRow(), c.currentRow) << c.what;
  }
}

TEST(OptionsWindow, ChoosingEachShippedLanguageRetitlesBothWindows) {
  const struct {
    const char16_t* row;
    const char16_t* title;
    const char16_t* legend;
    const char16_t* button;
    const char16_t* mainTitle;
    const char16_t* mainOptions;
  } languages[] = {
      {u"Русский", u"Настройки", u"Языки", u"&Изменить", u"Квадрон v3.3", u"Настрой&ки"},
      {u"English", u"Options", u"Languages", u"&Change", u"Kvadron v3.3", u"&Options"},
      {u"Українська", u"Параметри", u"Мови", u"&Змінити", u"Квадрон v3.3", u"&Параметри"},
      {u"Беларуская", u"Налады", u"Мовы", u"&Змяніць", u"Квадрон v3.3", u"Нала&ды"},
      {u"Deutsch", u"Optionen", u"Sprachen", u"&Ändern", u"Kvadron v3.3", u"&Optionen"},
  };
  OptionsHarness d(shippedLanguages());
  QStringList expectedRows;
  for (const auto& l : languages) expectedRows << QString::fromUtf16(l.row);
  EXPECT_EQ(rowsOf(d->lstLang), expectedRows);
  // Five rows of 13 pixels take 65 of the list's 82, so every row is in view and can be clicked
  // without scrolling.
  EXPECT_EQ(d->lstLang->visualItemRect(d->lstLang->item(0)).height(), 13);

  // Last to first, so that every choice changes the texts.
  for (int row = int(std::size(languages)) - 1; row >= 0; --row) {
    const auto& l = languages[row];
    clickRow(d->lstLang, row);
    EXPECT_EQ(d->lstLang->currentRow(), row);
    EXPECT_EQ(d.main->LngNum, row + 1);
    EXPECT_EQ(d->frame().title(), QString::fromUtf16(l.title)) << row;
    EXPECT_EQ(d->Label3->text(), QString::fromUtf16(l.legend)) << row;
    EXPECT_EQ(d->cmdNewColor->caption(), QString::fromUtf16(l.button)) << row;
    EXPECT_EQ(d.main->frame().title(), QString::fromUtf16(l.mainTitle)) << row;
    // The title used by message boxes must follow the main window's, or a box would still speak
    // the previous language.
    EXPECT_EQ(applicationTitle(), QString::fromUtf16(l.mainTitle)) << row;
    EXPECT_EQ(d.main->btnOptions->caption(), QString::fromUtf16(l.mainOptions)) << row;
  }
}

TEST(OptionsWindow, ArrowKeysApplyEachLanguageInTurn) {
  DialogHarness<TfrmOptions> d(shippedLanguages());
  d.show();
  d->activateWindow();
  // Key focus belongs to the active window, so the focus check below would fail before activation.
  // ASSERT ends the test at once where the platform does not activate the window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  EXPECT_TRUE(d->lstLang->hasFocus()) << "the focus rests in the list";

  std::vector<std::pair<int, std::string>> seen;  // the language number and the title after each key
  // Notes the number and the title together after every key, so a language that was stored but not
  // applied, or the reverse, shows up at the step where it happened.
  const auto press = [&](Qt::Key key) {
    QTest::keyClick(d->lstLang, key);
    seen.emplace_back(d.data.LngNum, d->frame().title().toStdString());
  };
  // The list starts on the language in use, Russian: the first Down picks the next one.
  for (int i = 0; i < 5; ++i) press(Qt::Key_Down);  // the fifth stays on the last row
  press(Qt::Key_Up);
  press(Qt::Key_Home);
  const std::vector<std::pair<int, std::string>> expected = {
      {2, "Options"},  {3, "Параметри"}, {4, "Налады"},    {5, "Optionen"},
      {5, "Optionen"}, {4, "Налады"},    {1, "Настройки"},
  };
  EXPECT_EQ(seen, expected);
  // Showing told the stored language, then each key that moved the selection told its own.
  EXPECT_EQ(d.languagesChanged, (std::vector<int>{1, 2, 3, 4, 5, 4, 1}));
}

TEST(OptionsWindow, ThePlayerCannotEmptyTheSelection) {
  DialogHarness<TfrmOptions> d(shippedLanguages());
  d.show();
  // Measured after show(), when the rows have been laid out.
  const QPoint selectedRow = d->lstLang->visualItemRect(d->lstLang->item(1)).center();
  const struct {
    const char* what;
    QPoint at;
    Qt::KeyboardModifiers mods;
  } clicks[] = {
      {"the blank part below the rows", {20, 78}, Qt::NoModifier},
      {"Ctrl with the selected row", selectedRow, Qt::ControlModifier},
      {"the selected row again", selectedRow, Qt::NoModifier},
  };
  for (const auto& c : clicks) {
    // Selects English afresh in each round, so that one case cannot pass on to the next a
    // selection it has emptied.
    clickRow(d->lstLang, 1);
    QTest::mouseClick(d->lstLang->viewport(), Qt::LeftButton, c.mods, c.at);
    EXPECT_EQ(d->lstLang->selectedItems().size(), 1) << c.what;
    EXPECT_EQ(d->lstLang->currentRow(), 1) << c.what;
    // Row -1, which stands for no row, would become number 0, and that belongs to no language.
    EXPECT_EQ(d.data.LngNum, 2) << c.what << ": no language 0";
    EXPECT_EQ(d->frame().title(), QStringLiteral("Options")) << c.what;
  }
}

TEST(OptionsWindow, OddIndexEntriesAreListedAndStillChosen) {
  OptionsHarness d(oddLanguages());
  // An index entry without a name gets a placeholder and keeps its row. Leaving it out would shift
  // the rows after it and break the rule that the number is the row plus one.
  EXPECT_EQ(rowsOf(d->lstLang), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Без имени"),
                                             QStringLiteral("Без имени"), QStringLiteral("Без имени")}));
  const struct {
    const char* what;
    const char* title;
    const char* legend;
    const char* mainTitle;
  } choices[] = {
      // A key the section lacks blanks its text.
      {"Alpha", "Alpha options", "", "Alpha v3.3"},
      {"a missing section changes nothing", "Alpha options", "", "Alpha v3.3"},
      {"a section without a name", "Nameless options", "Nameless languages", " v3.3"},
      {"past the index entries: nothing", "Nameless options", "Nameless languages", " v3.3"},
  };
  for (int row = 0; row < int(std::size(choices)); ++row) {
    const auto& c = choices[row];
    clickRow(d->lstLang, row);
    // The number follows the row even where no texts can be loaded: row 1 stores 2 and row 3
    // stores 4, while both windows keep the texts of the choice before.
    EXPECT_EQ(d.main->LngNum, row + 1) << c.what;
    EXPECT_EQ(d->frame().title(), QLatin1String(c.title)) << c.what;
    EXPECT_EQ(d->Label3->text(), QLatin1String(c.legend)) << c.what;
    EXPECT_EQ(d.main->frame().title(), QLatin1String(c.mainTitle)) << c.what;
  }
}

// --- Colours -----------------------------------------------------------------

TEST(OptionsWindow, ColourRowsSetTheirSwatchTheirColourAndRecolourEveryTile) {
  // What the replaced dialog returns: another colour, the one it was offered, or an invalid
  // QColor, which stands for Cancel.
  enum class Answer { Other, Same, Cancel };
  const struct {
    const char* what;
    bool upper;
    Answer answer;
  } cases[] = {
      {"lower row, a new colour", false, Answer::Other},   {"upper row, a new colour", true, Answer::Other},
      {"lower row, the same colour", false, Answer::Same}, {"upper row, the same colour", true, Answer::Same},
      {"lower row, cancelled", false, Answer::Cancel},     {"upper row, cancelled", true, Answer::Cancel},
  };
  // Three different colours, so a tile's caption tells whether it was painted as home, painted as
  // away from home, or left alone.
  constexpr TColor onHome = colorRGB(200, 0, 0), offHome = colorRGB(0, 0, 200), untouched = colorRGB(1, 1, 1);
  // Tiles 1 and 2 swapped: two tiles off their home cells, thirteen on them.
  constexpr std::array<int, 16> board = {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const QColor other(10, 20, 30);

  for (const auto& c : cases) {
    OptionsHarness d({}, 1, [&](TfrmMain& main) {
      main.TrueColor = onHome;
      main.FalseColor = offHome;
      setBoard(main, board);
      // Painted last, after the board is set. The cancelled cases expect this colour at the end,
      // so they also show that opening the window repaints no tile.
      for (int n = 1; n <= 15; ++n) main.tile(n)->setCaptionColor(untouched);
    });
    QColor offered;
    QWidget* parent = nullptr;
    // Takes the place of the system dialog, so no modal loop runs and the click below returns with
    // the answer already applied.
    d->ColorDialog = [&](const QColor& initial, QWidget* over) {
      offered = initial;
      parent = over;
      return c.answer == Answer::Other ? other : c.answer == Answer::Same ? initial : QColor();
    };
    QTest::mouseClick(c.upper ? d->cmdNewColor1 : d->cmdNewColor, Qt::LeftButton);

    const TColor before = c.upper ? offHome : onHome;
    EXPECT_EQ(offered, toQColor(before)) << c.what;
    EXPECT_EQ(parent, d.options.get()) << c.what;
    const TColor expected = c.answer == Answer::Other ? fromQColor(other) : before;
    EXPECT_EQ((c.upper ? d->Panel5 : d->Panel4)->color(), expected) << c.what;
    EXPECT_EQ(c.upper ? d.main->FalseColor : d.main->TrueColor, expected) << c.what;
    // The other row's colour must stay as it was; a button tied to the wrong colour would fail
    // here.
    EXPECT_EQ(c.upper ? d.main->TrueColor : d.main->FalseColor, c.upper ? onHome : offHome) << c.what;
    EXPECT_EQ(boardOf(*d.main.window), board) << c.what << ": no tile moves";
    for (int n = 1; n <= 15; ++n) {
      // Confirming the same colour still repaints every tile; only Cancel leaves them alone. For a
      // new colour in the upper row, tiles 1 and 2, which stand in each other's cells, turn (10,
      // 20, 30), and tiles 3 to 15 get the home colour (200, 0, 0).
      const TColor shown = c.answer == Answer::Cancel ? untouched : n <= 2 ? d.main->FalseColor : d.main->TrueColor;
      EXPECT_EQ(d.main->tile(n)->captionColor(), shown) << c.what << ": tile " << n;
    }
  }
}

TEST(OptionsWindow, ConfirmingTheUpperRowUnchangedStoresWindowTextAsPlainRgb) {
  // Even on a dark desktop window text is the classic black, and that is
  // what gets stored.
  const QPalette saved = QApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
  QApplication::setPalette(palette);
  {
    OptionsHarness d;  // FalseColor is clWindowText until the player picks one
    ASSERT_EQ(d.main->FalseColor, clWindowText);
    EXPECT_EQ(d->Panel5->color(), clWindowText);
    QColor offered;
    // Hands back exactly what it was offered, as a player does who presses OK without choosing.
    d->ColorDialog = [&](const QColor& initial, QWidget*) { return offered = initial; };
    QTest::mouseClick(d->cmdNewColor1, Qt::LeftButton);
    EXPECT_EQ(offered, QColor(0, 0, 0)) << "offered as what it shows now";
    // The two colours look alike but are different values: the system colour is replaced by a
    // fixed black, and the swatch must hold the same plain value as the main window.
    EXPECT_EQ(d.main->FalseColor, colorRGB(0, 0, 0));
    EXPECT_EQ(d->Panel5->color(), colorRGB(0, 0, 0));
  }
  QApplication::setPalette(saved);
}

TEST(OptionsWindow, TheSystemColourDialogIsPresetAndAnswered) {
  OptionsHarness d({}, 1, [](TfrmMain& main) { main.TrueColor = colorRGB(10, 200, 30); });
  QColor preset;
  // Set up before the click, because the click does not return until the dialog has closed.
  // ColorDialog is not replaced in this test, so the real dialog opens.
  whenModal<QColorDialog>([&](QColorDialog* dialog) {
    preset = dialog->currentColor();
    dialog->setCurrentColor(QColor(50, 60, 70));
    dialog->accept();
  });
  QTest::mouseClick(d->cmdNewColor, Qt::LeftButton);
  EXPECT_EQ(preset, QColor(10, 200, 30));
  EXPECT_EQ(d.main->TrueColor, colorRGB(50, 60, 70));
  EXPECT_EQ(d->Panel4->color(), colorRGB(50, 60, 70));

  // The colour is changed first and the dialog then rejected, so the test fails if the current
  // colour is taken without looking at how the dialog ended.
  whenModal<QColorDialog>([](QColorDialog* dialog) {
    dialog->setCurrentColor(QColor(1, 2, 3));
    dialog->reject();
  });
  QTest::mouseClick(d->cmdNewColor, Qt::LeftButton);
  EXPECT_EQ(d.main->TrueColor, colorRGB(50, 60, 70)) << "cancelled";
}

// --- Opening and closing -----------------------------------------------------

TEST(OptionsWindow, TheOptionsButtonOpensItModallyAndItsCloseButtonEndsIt) {
  MainWindowHarness main(1700000000, shippedLanguages());
  // Changes the number alone; the main window still shows the texts of language 1. The title
  // "Options" below therefore comes from the number read when the dialog opens.
  main->LngNum = 2;
  main->show();
  QString title;
  bool modal = false;
  whenModal<TfrmOptions>([&](TfrmOptions* d) {
    // Everything wanted from the dialog is copied here, since it no longer exists once the click
    // on the Options button returns.
    title = d->frame().title();
    modal = d->isModal();
    clickRow(d->lstLang, 4);  // German
    // This click ends the modal run and with it the outer click; without it the test would wait
    // for ever.
    QTest::mouseClick(d->frame().btnClose, Qt::LeftButton);
  });
  QTest::mouseClick(main->btnOptions, Qt::LeftButton);
  EXPECT_EQ(title, QStringLiteral("Options"));
  EXPECT_TRUE(modal);
  EXPECT_TRUE(main->findChildren<TfrmOptions*>().isEmpty()) << "destroyed after its run";
  EXPECT_EQ(main->LngNum, 5);
  EXPECT_EQ(main->btnOptions->caption(), QStringLiteral("&Optionen"));
}

TEST(OptionsWindow, TheColourDialogSpeaksTheLanguageChosen) {
  OptionsHarness d(shippedLanguages(), 1);
  // The dialog's title and the texts of its buttons and labels.
  const auto colourDialogTexts = [&] {
    QStringList texts;
    // Opens a new dialog on each call, so its texts are those of the language in use at that
    // moment. Rejecting it keeps the colour unchanged between calls.
    whenModal<QColorDialog>([&](QColorDialog* dialog) {
      texts << dialog->windowTitle();
      for (const QPushButton* button : dialog->findChildren<QPushButton*>()) texts << button->text();
      for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
      dialog->reject();
    });
    QTest::mouseClick(d->cmdNewColor, Qt::LeftButton);
    return texts;
  };
  const QStringList russian = colourDialogTexts();
  clickRow(d->lstLang, 1);  // English
  const QStringList english = colourDialogTexts();
  clickRow(d->lstLang, 0);  // and back
  const QStringList russianAgain = colourDialogTexts();

  // The title was added first, so it is entry 0. value() gives an empty string if the dialog did
  // not open, where operator[] would read past the end.
  EXPECT_EQ(english.value(0), QStringLiteral("Select Color"));
  EXPECT_TRUE(english.contains(QStringLiteral("Cancel"))) << english.join(u'|').toStdString();
  EXPECT_TRUE(english.contains(QStringLiteral("&Basic colors"))) << english.join(u'|').toStdString();
  EXPECT_EQ(russian, russianAgain);
  // The loop below compares the lists entry by entry, so unequal lengths must stop the test before
  // it indexes them. The widgets are gathered in the same order each time, which keeps the pairs
  // together.
  ASSERT_EQ(russian.size(), english.size());
  EXPECT_TRUE(russian.contains(QStringLiteral("Отмена"))) << russian.join(u'|').toStdString();
  // Title, buttons, labels: each English text of words is Russian now
  // ("OK" and "HTML" are the same in both).
  const QRegularExpression words(QStringLiteral("[a-z]{3}"));
  for (qsizetype i = 0; i < russian.size(); ++i) {
    if (!english[i].contains(words)) continue;
    // The letter ё is named separately because its code lies outside the range from а to я.
    EXPECT_TRUE(russian[i].contains(QRegularExpression(QStringLiteral("[а-яё]{3}"))))
        << "untranslated: " << english[i].toStdString() << " / " << russian[i].toStdString();
  }
}

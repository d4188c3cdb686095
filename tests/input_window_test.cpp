// The name-entry window: its layout and texts, the default name, the refusal
// of a blank name by every way the window can be closed, and what is typed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "dialogs/ufrmInput.h"
#include "frame/hints.h"
#include "tests/dialog_support.h"
#include "tests/temp_folder.h"
#include "tests/window_support.h"

namespace {

// What the empty-name box showed.
struct BoxSeen {
  // Stays false when no box came up or the modal window was of another class, so tests check it
  // before they trust the other fields.
  bool shown = false;
  QString text, title, platformTitle;
  // A width of 0 is a real result, the one expected for a blank caption, so -1 marks that nothing
  // was measured.
  int titleWidth = -1;  // in the box's font
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  Qt::TextFormat format = Qt::AutoText;
  QWidget* owner = nullptr;
};

// Notes the message box of the next modal run and presses its OK.
std::unique_ptr<OnModal> answerBox(BoxSeen& seen) {
  // The returned object has to stay alive while the box runs, and `seen` is held by reference, so
  // it must outlive that object. The tests therefore declare the BoxSeen first and the answer
  // after it.
  return std::make_unique<OnModal>([&seen](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // qobject_cast gives null both for a null window and for one that is not a message box. In
    // either case `seen` is left untouched and nothing is pressed.
    if (!box) return;
    // The values fill BoxSeen in the order its fields are declared, so adding or moving a field
    // there means changing this list too. They are copied before OK is pressed, because the box
    // need not exist after that. The platform's title is read from the native window, since it can
    // differ from the title set on the widget.
    seen = {true,
            box->text(),
            box->windowTitle(),
            box->windowHandle()->title(),
            box->fontMetrics().horizontalAdvance(box->windowTitle()),
            box->icon(),
            box->standardButtons(),
            box->textFormat(),
            box->parentWidget()};
    box->button(QMessageBox::Ok)->click();
  });
}

// A close request from the window manager, as the platform delivers it.
void requestClose(QWidget* window) {
  // The event goes to the native window rather than through QWidget::close(), so it takes the
  // route of a real request. That needs a native window, which is there once the window has been
  // shown. sendEvent returns only after the event is handled, including any modal box it opens.
  QCloseEvent close;
  QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder and, until it
// writes one, no language file.
class InputWindow : public ::testing::Test {
 protected:
  // This is only the path. The file exists once a test writes it, and without it the window shows
  // its built-in Russian texts.
  std::filesystem::path languageFile() const { return folder.path() / "languages.ini"; }
  // A name-entry window on this test's language file.
  std::unique_ptr<DialogHarness<TfrmInput>> makeWindow() const {
    // A test that wants a language writes the file before calling this. The harness owns the
    // window, so references taken from it last only as long as the harness.
    return std::make_unique<DialogHarness<TfrmInput>>(languageFile());
  }
  TempFolder folder;
};

}  // namespace

TEST_F(InputWindow, EveryControlStandsAtItsPlaceWithItsTexts) {
  const auto harness = makeWindow();
  TfrmInput& d = *harness->get();
  // Each row holds a control's name, its parent's name and its rectangle within that parent.
  // Label3 at (8, 4) in Panel2, itself at (266, 35), therefore stands at (274, 39) in Panel. The
  // right edges of Panel2 (266 + 129) and cmdClose (322 + 73) both fall on 395, so moving one
  // breaks that line.
  const Placed rows[] = {
      {"Panel", "frmInput", {0, 0, 408, 120}},      {"LineShape", "Panel", {2, 2, 404, 24}},
      {"btnClose", "Panel", {382, 4, 20, 20}},      {"Label4", "Panel", {16, 35, 233, 13}},
      {"UserNameText", "Panel", {16, 57, 234, 19}}, {"Panel2", "Panel", {266, 35, 129, 41}},
      {"Label3", "Panel2", {8, 4, 113, 13}},        {"lblXod", "Panel2", {8, 21, 113, 13}},
      {"cmdClose", "Panel", {322, 85, 73, 25}},
  };
  EXPECT_EQ(d.size(), QSize(408, 120));
  expectLayout(&d, rows);
  EXPECT_EQ(d.parentWidget(), &harness->owner);
  EXPECT_EQ(d.frame().title(), QStringLiteral("Поздравляю!"));
  // The strip's button is there for its looks only: it is disabled, and the click at the end of
  // this test must leave the window open.
  EXPECT_FALSE(d.btnClose->isEnabled());
  EXPECT_EQ(d.Label4->text(), QStringLiteral("Ваш результат занесен в таблицу рекордов"));
  EXPECT_EQ(d.Label3->text(), QStringLiteral("Количество ходов"));
  EXPECT_EQ(d.lblXod->text(), QStringLiteral("0"));
  EXPECT_EQ(d.UserNameText->text(), QStringLiteral("Игрок"));
  EXPECT_FALSE(d.UserNameText->hasFrame());
  // The ampersand marks the letter that presses the button together with Alt. The hint below
  // carries the same word without it.
  EXPECT_EQ(d.cmdClose->caption(), QStringLiteral("&Закрыть"));
  EXPECT_EQ(hint(d.cmdClose), QStringLiteral("Закрыть"));
  EXPECT_EQ(d.Panel2->bevelOuter(), BevelPanel::Bevel::Lowered);
  EXPECT_EQ(d.Panel2->bevelInner(), BevelPanel::Bevel::None);
  for (const QLabel* label : {d.Label3, d.lblXod, d.Label4}) {
    EXPECT_EQ(label->font().pixelSize(), 11);
    // The comparison gives the expected value per label: bold for Label3 and lblXod, normal weight
    // for Label4.
    EXPECT_EQ(label->font().bold(), label != d.Label4);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
  EXPECT_TRUE(d.Label3->alignment().testFlag(Qt::AlignHCenter));
  EXPECT_TRUE(d.lblXod->alignment().testFlag(Qt::AlignHCenter));
  EXPECT_EQ(d.Label4->palette().color(QPalette::WindowText), QColor(0, 0, 232));
  EXPECT_EQ(d.lblXod->palette().color(QPalette::WindowText), toQColor(clWindowText));
  // PlayerName is filled when a name is accepted, so it stays empty while the window merely offers
  // one in the edit.
  EXPECT_TRUE(d.PlayerName.isEmpty());

  d.show();
  // Keyboard focus is only meaningful in an active window, so the test stops here if the window
  // does not become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  EXPECT_EQ(QApplication::focusWidget(), d.UserNameText);
  // The selection is polled for, because it may arrive on a later turn of the event loop than the
  // activation.
  EXPECT_TRUE(QTest::qWaitFor([&d] { return d.UserNameText->selectedText() == QStringLiteral("Игрок"); }))
      << "typing replaces the offered name";
  QTest::mouseClick(d.btnClose, Qt::LeftButton);
  EXPECT_TRUE(d.isVisible()) << "the strip's button does not close the window";
}

TEST_F(InputWindow, TheSolveIsSaidOnceAtTheEditBeforeItsLabel) {
  const auto harness = makeWindow();
  TfrmInput& d = *harness->get();
  // The text is set before the window is shown, so that it is already in place when the edit first
  // takes the focus.
  d.setSolvedText(QStringLiteral("Собрано! Ходов 7"));
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(d.UserNameText);
  // The solved text comes first, joined to the edit's own label by a full stop and a space, so one
  // focus announcement carries both.
  EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Собрано! Ходов 7. Имя игрока"));
  // The same text in the window's description would make a reader say it a second time.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&d)->text(QAccessible::Description), QString()) << "said once";
  QTest::keyClick(d.UserNameText, Qt::Key_Tab);
  // Unless the focus really left the edit, the return below would prove nothing.
  ASSERT_FALSE(d.UserNameText->hasFocus());
  // Backtab goes to whichever control Tab reached, so the test does not depend on which one that
  // is.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_TRUE(d.UserNameText->hasFocus());
  EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Имя игрока")) << "coming back, the edit says its label";
}

// A screen reader reads the line at the cursor, split where the text's
// attributes change: the runs it finds from the start must reach the end of
// the name, and the selection and the line hold the whole of it.
TEST_F(InputWindow, AReaderGetsTheWholeOfferedNameSelectedAndItsLine) {
  const auto harness = makeWindow();
  TfrmInput& d = *harness->get();
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  // The checks below read the selection, so they must wait until the offered name has been
  // selected.
  ASSERT_TRUE(QTest::qWaitFor([&d] { return d.UserNameText->hasSelectedText(); }));
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(d.UserNameText)->textInterface();
  ASSERT_NE(text, nullptr);
  const QString name = QStringLiteral("Игрок");
  ASSERT_EQ(text->characterCount(), name.size());
  EXPECT_EQ(text->text(0, text->characterCount()), name);

  // Starting at -1 makes it visible if a call leaves either value unset.
  int start = -1, end = -1;
  ASSERT_EQ(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  // The end offset is exclusive: the five letters of the name run from 0 to 5.
  EXPECT_EQ(text->text(start, end), name) << "the selection, from " << start << " to " << end;

  // By the accessibility convention an offset of -2 stands for the cursor's position. The start,
  // the middle and the cursor must all give the same whole line.
  for (const int at : {0, 2, -2}) {
    EXPECT_EQ(text->textAtOffset(at, QAccessible::LineBoundary, &start, &end), name) << "at " << at;
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, name.size());
  }
  // As a reader walks the runs: each from the offset it asks at.
  int reached = 0;
  // The next offset is the end of the run just read, but at least one further on, so a run that
  // reports an end at or before its offset cannot loop forever. With one run from 0 to 5, the
  // second offset is 5 and the walk ends.
  for (int offset = 0; offset < text->characterCount(); offset = std::max(end, offset + 1)) {
    text->attributes(offset, &start, &end);
    EXPECT_LE(start, offset);
    // Keeping the largest end means a later, shorter answer cannot lower what was already reached.
    reached = std::max(reached, end);
  }
  EXPECT_EQ(reached, name.size()) << "the attribute runs stop short of the name's end";

  // Typed text and a text a reader puts in reach the edit, and it tells
  // of them with its text.
  QTest::keyClicks(d.UserNameText, QStringLiteral("Cat"));
  // The offered name was still selected, so typing replaced it: the result is "Cat" and not the
  // name followed by "Cat".
  EXPECT_EQ(text->text(0, -1), QStringLiteral("Cat"));
  QAccessible::queryAccessibleInterface(d.UserNameText)->editableTextInterface()->insertText(1, QStringLiteral("кин"));
  // Inserting at offset 1 puts the three letters between "C" and "at".
  EXPECT_EQ(d.UserNameText->text(), QStringLiteral("Cкинat"));
  // The cursor stands after the inserted text: 1 + 3 = 4.
  EXPECT_EQ(text->cursorPosition(), 4);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(d.UserNameText)->text(QAccessible::Value), QStringLiteral("Cкинat"));
}

TEST_F(InputWindow, ADefaultNameComesFromTheLanguageOrIsBuiltIn) {
  struct Case {
    const char* what;
    const char* file;  // null: no language file
    // A null QString compares equal to an empty one, so QString() here means that the edit is
    // blank.
    QString name;
  } cases[] = {
      {"no language file", nullptr, QStringLiteral("Игрок")},
      {"no section for the language", "[Languages]\nnum=1\n1=Missing\n", QStringLiteral("Игрок")},
      {"the language's default name", "[Languages]\n1=En\n[En]\nfrmInp.defaulttext=Player\n", QStringLiteral("Player")},
      {"a section lacking the key", "[Languages]\n1=En\n[En]\nfrmInp.caption=Hi\n", QString()},
  };
  // There are two kinds of gap. Without a section for the language the built-in name stays, but a
  // section that lacks the key blanks the edit, as the last row shows.
  for (const Case& c : cases) {
    // Each row starts without the previous row's file. Removing a file that is not there is no
    // error, so the first row passes through as well.
    std::filesystem::remove(languageFile());
    if (c.file) folder.write("languages.ini", c.file);
    const auto d = makeWindow();
    d->show();
    // The first dereference gives the harness, and its arrow operator reaches the window.
    EXPECT_EQ((*d)->UserNameText->text(), c.name) << c.what;
  }
}

TEST_F(InputWindow, ABlankNameIsRefusedWithTheErrorBox) {
  struct Case {
    const char* what;
    const char* file;  // null: no language file
    QString text, caption;
  } cases[] = {
      {"texts from the language, shown as plain text",
       "[Languages]\n1=En\n[En]\nfrmInp.Err.lpText=<b>No</b> name\nfrmInp.Err.lpCaption=Oops\n",
       QStringLiteral("<b>No</b> name"), QStringLiteral("Oops")},
      {"no language loaded: an empty text and an empty caption", nullptr, QString(), QString()},
  };
  // Blank means more than empty: spaces, a tab with a line break, and a no-break space (U+00A0)
  // between spaces must all be refused.
  const QString blanks[] = {QString(), QStringLiteral("   "), QStringLiteral("\t \n"), QStringLiteral(" \u00a0 ")};
  for (const Case& c : cases) {
    std::filesystem::remove(languageFile());
    if (c.file) folder.write("languages.ini", c.file);
    // The two error texts outlive a window. Without clearing them, the row with no language file
    // would still show "Oops" from the row before.
    ErrText.clear();  // as at program start
    ErrCaption.clear();
    for (const QString& blank : blanks) {
      // Each blank gets a new window, made after the texts were cleared, so its language can fill
      // them again and PlayerName starts empty.
      const auto harness = makeWindow();
      TfrmInput& d = *harness->get();
      d.show();
      // Set after show(), so the blank replaces the default name the window offers.
      d.UserNameText->setText(blank);
      BoxSeen box;
      // This must be in place before the click. The click opens the modal box and returns only
      // once the box has been closed, so nothing after it could press OK.
      const auto answer = answerBox(box);
      QTest::mouseClick(d.cmdClose, Qt::LeftButton);
      // If no box came, the other fields hold only their defaults, so the test stops here.
      ASSERT_TRUE(box.shown) << c.what;
      EXPECT_EQ(box.text, c.text) << c.what;
      if (c.caption.isEmpty()) {
        // An empty title would make the platform show the program's name.
        EXPECT_FALSE(box.platformTitle.isEmpty()) << c.what;
        // The platform's title is not empty, yet it measures 0 in the box's font, so the user sees
        // a blank caption.
        EXPECT_EQ(box.titleWidth, 0) << c.what << ": the caption shows nothing";
      } else {
        EXPECT_EQ(box.title, c.caption) << c.what;
        EXPECT_EQ(box.platformTitle, c.caption) << c.what;
      }
      EXPECT_EQ(box.icon, QMessageBox::Critical);
      EXPECT_EQ(box.buttons, QMessageBox::Ok);
      EXPECT_EQ(box.format, Qt::PlainText);
      // Parented to the entry window, the box belongs to that window and not to the harness's
      // owner.
      EXPECT_EQ(box.owner, &d);
      // A refusal leaves the window open with no name taken, so the player can try again.
      EXPECT_TRUE(d.isVisible()) << c.what;
      EXPECT_TRUE(d.PlayerName.isEmpty());
    }
  }
}

TEST_F(InputWindow, EscapeAndCloseRequestsCannotPassABlankName) {
  const auto harness = makeWindow();
  TfrmInput& d = *harness->get();
  d.show();
  d.UserNameText->clear();
  {
    BoxSeen box;
    const auto answer = answerBox(box);
    sendKey(&d, Qt::Key_Escape, Qt::NoModifier, 9, QStringLiteral("\x1b"));
    // A box opened through a queued event would appear only now, so the events are run before the
    // test says that none came.
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.shown) << "Escape does nothing";
    EXPECT_TRUE(d.isVisible());
  }
  {
    BoxSeen box;
    const auto answer = answerBox(box);
    requestClose(&d);
    // The flag can be read straight away, because the request returns only after the box was
    // answered.
    EXPECT_TRUE(box.shown);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.PlayerName.isEmpty());
  }
  // Spaces around letters do not make a name blank, so it is accepted without a box and no answer
  // is prepared for one.
  d.UserNameText->setText(QStringLiteral(" Ann "));
  requestClose(&d);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.PlayerName, QStringLiteral(" Ann ")) << "copied untrimmed";
}

TEST_F(InputWindow, EnterAndKeypadEnterActAsTheCloseButton) {
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
  } enters[] = {
      {"Enter", Qt::Key_Return, Qt::NoModifier, "\r"},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r"},
  };
  for (const auto& e : enters) {
    SCOPED_TRACE(e.what);
    // An accepted name closes the window, so each key gets one of its own.
    const auto harness = makeWindow();
    TfrmInput& d = *harness->get();
    d.show();
    d.UserNameText->setText(QStringLiteral("  "));
    {
      BoxSeen box;
      const auto answer = answerBox(box);
      // The key is sent to the window as a user would press it, and must lead to the same refusal
      // as a click on cmdClose.
      sendKey(&d, e.key, e.mods, 36, QString::fromLatin1(e.text));
      EXPECT_TRUE(box.shown) << "a blank name is refused as the button refuses it";
      EXPECT_TRUE(d.isVisible());
    }
    // The same window is used again after the refusal, which shows that a refused name does not
    // stop a later good one.
    d.UserNameText->setText(QStringLiteral("Ann"));
    sendKey(&d, e.key, e.mods, 36, QString::fromLatin1(e.text));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.PlayerName, QStringLiteral("Ann"));
  }
}

TEST_F(InputWindow, AnAltLetterThatPressesNoButtonIsNotTypedButAnAltGrLetterIs) {
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    quint32 scanCode;
    const char16_t* text;
    // What the key should add after "Ann". An empty text means that the key is swallowed although
    // it carries a letter.
    const char16_t* typed;
  } keys[] = {
      {"Alt with a letter that presses no button", Qt::Key_P, Qt::AltModifier, 33, u"p", u""},
      {"Alt+Shift with a letter that presses no button", 0x0417, Qt::AltModifier | Qt::ShiftModifier, 33, u"Ж", u""},
      {"the plain letter", Qt::Key_P, Qt::NoModifier, 33, u"p", u"p"},
      // AltGr reaches a program as Ctrl+Alt on Windows.
      {"Polish AltGr+L", 0x0141, Qt::ControlModifier | Qt::AltModifier, 46, u"ł", u"ł"},
      {"German AltGr+Q", Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, 24, u"@", u"@"},
  };
  // All rows share one window, so a key that wrongly pressed the button would show up in the
  // visibility check of its row.
  const auto harness = makeWindow();
  TfrmInput& d = *harness->get();
  d.show();
  for (const auto& k : keys) {
    d.UserNameText->setText(QStringLiteral("Ann"));
    // The cursor goes to the end with nothing selected, so a typed letter is appended: "Ann" and
    // "p" give "Annp".
    d.UserNameText->end(false);
    sendKey(&d, k.key, k.mods, k.scanCode, QString::fromUtf16(k.text));
    EXPECT_EQ(d.UserNameText->text(), QStringLiteral("Ann") + QString::fromUtf16(k.typed)) << k.what;
    EXPECT_TRUE(d.isVisible()) << k.what;
  }
  // Alt with the accelerator's letter still presses the button.
  sendKey(&d, 0x0417, Qt::AltModifier, 33, QStringLiteral("з"));
  // The edit still holds "Ann@" from the last row. That is not blank, so the press is accepted and
  // the window closes.
  EXPECT_FALSE(d.isVisible());
}

TEST(InputWindowShown, MinimisingAndRestoringKeepsTheNameBeingTyped) {
  DialogHarness<TfrmInput> harness(shippedLanguages(), 2);  // a language that offers a name of its own
  TfrmInput& d = *harness.get();
  d.show();
  const QString offered = d.UserNameText->text();
  // With an empty offer, a name wrongly reset on restoring would be harder to tell from one that
  // was kept.
  ASSERT_FALSE(offered.isEmpty());
  // Dropping the selection lets the x extend the offered name instead of replacing it.
  d.UserNameText->end(false);
  sendKey(&d, Qt::Key_X, Qt::NoModifier, 53, QStringLiteral("x"));
  d.showMinimized();
  d.showNormal();  // the desktop's restore: a show the program did not ask for
  // With "Player" offered this must read "Playerx". Filling in the default again at the second
  // show would lose the x.
  EXPECT_EQ(d.UserNameText->text(), offered + u'x');
  // Selecting the text again on restoring would let the next key wipe out what was typed.
  EXPECT_FALSE(d.UserNameText->hasSelectedText());
}

TEST(InputWindowTexts, TheShippedLanguagesReachEveryControlAndOutliveTheWindow) {
  {
    DialogHarness<TfrmInput> harness(shippedLanguages(), 2);  // English
    TfrmInput& d = *harness.get();
    d.show();
    EXPECT_EQ(d.frame().title(), QStringLiteral("Congratulations!"));
    EXPECT_EQ(hint(d.btnClose), QStringLiteral("Close"));
    EXPECT_EQ(d.cmdClose->caption(), QStringLiteral("&Close"));
    EXPECT_EQ(hint(d.cmdClose), QStringLiteral("Close"));
    EXPECT_EQ(d.Label3->text(), QStringLiteral("Moves made"));
    EXPECT_EQ(d.Label4->text(), QStringLiteral("Your score is in the high-score table"));
    EXPECT_EQ(d.UserNameText->text(), QStringLiteral("Player"));
    // The error texts are globals, not part of the window. They are checked here because the
    // second half of the test relies on them after this window is gone.
    EXPECT_EQ(ErrText, QStringLiteral("The name cannot be empty. Please enter your name."));
    EXPECT_EQ(ErrCaption, QStringLiteral("Error"));
  }
  // A language without a section changes nothing: the box keeps the last texts.
  DialogHarness<TfrmInput> harness(shippedLanguages(), 99);
  TfrmInput& d = *harness.get();
  d.show();
  // The new window's own texts are back to the built-in Russian, while the box below still speaks
  // English.
  EXPECT_EQ(d.frame().title(), QStringLiteral("Поздравляю!"));
  d.UserNameText->clear();
  BoxSeen box;
  const auto answer = answerBox(box);
  QTest::mouseClick(d.cmdClose, Qt::LeftButton);
  EXPECT_EQ(box.text, QStringLiteral("The name cannot be empty. Please enter your name."));
  EXPECT_EQ(box.title, QStringLiteral("Error"));
}

TEST(InputWindowTexts, PicturesInRussianAndEnglishForTheEndToEndPages) {
  // The end-to-end run cannot solve a board to open this window, so its
  // pictures, beside those of the other windows, are drawn here.
#ifdef _WIN32
  const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../../e2e/screenshots/windows");
#else
  // The path starts at the executable's folder, so the pictures land in the same place whatever
  // the working directory is.
  const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../../e2e/screenshots");
#endif
  // mkpath creates missing parent folders as well and succeeds if the folder is already there.
  ASSERT_TRUE(QDir().mkpath(shots));
  for (const auto& [lngNum, name] : {std::pair{1, "/input-ru.png"}, std::pair{2, "/input-en.png"}}) {
    DialogHarness<TfrmInput> d(shippedLanguages(), lngNum);
    d.show();
    // grab() renders the widget itself, so other windows on the screen do not get into the
    // picture.
    const QImage picture = d->grab().toImage();
    // The image is measured in device pixels, so this size holds at a pixel ratio of 1. At 2 it
    // would be 816 by 240.
    EXPECT_EQ(picture.size(), QSize(408, 120));
    // The format follows from the .png ending, and a file of that name is replaced.
    EXPECT_TRUE(picture.save(shots + QLatin1String(name)));
  }
}

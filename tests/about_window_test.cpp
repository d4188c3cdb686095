// The About and licence windows: layout, the memo's text from the language
// file, the mail link, the licence agreement, and the buttons that open them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <string>

#include "dialogs/ufrmAbout.h"
#include "dialogs/ufrmLicense.h"
#include "frame/hints.h"
#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// Its "Alpha" section (language 1) has none of the About window's keys.
std::filesystem::path oddLanguages() { return std::filesystem::path(KVADRON_TEST_DATA) / "options" / "languages.ini"; }

// Receives the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  // `QDesktopServices` calls this slot by its name, given as the string "open" in the link test,
  // so renaming it means changing that string too. It only records the URL, in order of arrival.
  void open(const QUrl& url) { urls << url; }
};

}  // namespace

// --- About window ------------------------------------------------------------

TEST(AboutWindow, AsBuilt) {
  // Built without arguments, the window is expected to show its Russian captions and an empty
  // memo, the same result as the "no language file" case of the next test.
  DialogHarness<TfrmAbout> harness;
  TfrmAbout& d = *harness.get();
  // Each row gives a widget, its parent and its rectangle within that parent. `Bevel1` shares the
  // left edge and width of `Panel2`, 16 and 204, and lies 5 pixels below it: 64 + 151 = 215,
  // against 220.
  const Placed rows[] = {
      {"btnLicense", "Panel", {146, 33, 73, 25}}, {"Panel2", "Panel", {16, 64, 204, 151}},
      {"memoAbout", "Panel2", {7, 9, 189, 134}},  {"Bevel1", "Panel", {16, 220, 204, 2}},
      {"btnClose", "Panel", {210, 4, 20, 20}},
  };
  EXPECT_EQ(d.size(), QSize(236, 276));
  EXPECT_EQ(d.frame().title(), QStringLiteral("О программе"));
  EXPECT_EQ(d.frame().Panel->color(), clWhite);
  expectLayout(&d, rows);

  // The logo: a blue word over a grey copy three pixels right and two up.
  const struct {
    QLabel* label;
    QPoint pos;
    QColor color;
  } logo[] = {{d.Label5, {19, 28}, QColor(180, 180, 180)}, {d.Label3, {16, 30}, QColor(0, 120, 240)}};
  for (const auto& l : logo) {
    EXPECT_EQ(l.label->text(), QStringLiteral("Norvane"));
    EXPECT_EQ(l.label->pos(), l.pos);
    // The width has only a lower bound, as either of the two font families accepted below may set
    // the word, while the height is fixed.
    EXPECT_GE(l.label->width(), 104);
    EXPECT_EQ(l.label->height(), 31);
    // Times New Roman, or its stand-in, asked for alone.
    EXPECT_TRUE(l.label->font().families() == QStringList({QStringLiteral("Liberation Serif")}) ||
                l.label->font().families() == QStringList({QStringLiteral("Times New Roman")}))
        << l.label->font().families().join(u',').toStdString();
    // `pixelSize` is -1 for a font sized in points, so this also proves that the size was set in
    // pixels and does not follow the screen's resolution.
    EXPECT_EQ(l.label->font().pixelSize(), 27);
    EXPECT_TRUE(l.label->font().bold());
    EXPECT_EQ(l.label->palette().color(QPalette::WindowText), l.color);
  }
  const QObjectList& onPanel = d.frame().Panel->children();
  // Qt paints sibling widgets in the order of their parent's child list, later ones on top, so a
  // higher index means drawn above.
  EXPECT_GT(onPanel.indexOf(d.Label3), onPanel.indexOf(d.Label5)) << "the blue word is drawn above";

  EXPECT_EQ(d.btnLicense->caption(), QStringLiteral("Лицензия"));
  EXPECT_EQ(hint(d.btnLicense), QStringLiteral("Прочитать лицензионное соглашение"));
  EXPECT_EQ(d.Panel2->bevelOuter(), BevelPanel::Bevel::Lowered);
  EXPECT_EQ(d.Panel2->color(), clBtnFace);
  EXPECT_EQ(d.Bevel1->frameShape(), QFrame::HLine);

  QPlainTextEdit* memo = d.memoAbout;
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_EQ(memo->font().pixelSize(), 11);
  EXPECT_FALSE(memo->font().bold());

  EXPECT_EQ(d.Label6->text(), QStringLiteral("E-mail:"));
  EXPECT_EQ(d.Label6->pos(), QPoint(16, 248));
  EXPECT_EQ(d.HuperLink->text(), ContactAddress);
  // Without this check an empty address would match an empty link label and the comparison before
  // it would pass.
  EXPECT_FALSE(ContactAddress.isEmpty());
  EXPECT_EQ(d.HuperLink->pos(), QPoint(54, 248));
  EXPECT_TRUE(d.HuperLink->font().underline());
  EXPECT_EQ(d.HuperLink->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(d.HuperLink->cursor().shape(), Qt::PointingHandCursor);
  // A `QLabel` left on automatic format renders text that looks like markup as rich text; plain
  // format shows every caption literally.
  for (const QLabel* label : d.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);

  // The notice line has a place of its own on the white panel.
  EXPECT_FALSE(d.Label4->text().isEmpty());
  for (const QObject* child : onPanel) {
    const auto* other = qobject_cast<const QWidget*>(child);
    // The list may also hold children that are no widgets, for which the cast gives null, and it
    // holds `Label4`, which would intersect itself. Siblings share one coordinate system, so their
    // geometries compare directly.
    if (other && other != d.Label4) {
      EXPECT_FALSE(other->geometry().intersects(d.Label4->geometry())) << other->objectName().toStdString();
    }
  }
}

// The cases separate two failures. When the section is missing, the built-in captions stay and the
// memo is empty; when the section exists but lacks the keys, the memo shows an error text and the
// captions become empty.
TEST(AboutWindow, OnlyTheLanguageFillsTheMemo) {
  const struct {
    const char* what;
    std::filesystem::path file;
    int lngNum;
    const char16_t* memoStart;
    const char16_t* title;
    const char16_t* license;
  } cases[] = {
      {"no language file", {}, 1, u"", u"О программе", u"Лицензия"},
      {"Russian", shippedLanguages(), 1, u"Квадрон — классическая", u"О программе", u"Лицензия"},
      {"English", shippedLanguages(), 2, u"Kvadron is the classic", u"About", u"Licence"},
      {"a missing section", shippedLanguages(), 7, u"", u"О программе", u"Лицензия"},
      {"a section without the About keys", oddLanguages(), 1, u"Не найден раздел в languages.ini", u"", u""},
  };
  for (const auto& c : cases) {
    DialogHarness<TfrmAbout> d(c.file, c.lngNum);
    d.show();
    const QString memo = d->memoAbout->toPlainText();
    EXPECT_TRUE(memo.startsWith(QString::fromUtf16(c.memoStart))) << c.what << ": " << memo.toStdString();
    // Every text starts with the empty string, so the check above proves nothing in the cases that
    // expect an empty memo; this one does.
    EXPECT_EQ(memo.isEmpty(), QString::fromUtf16(c.memoStart).isEmpty()) << c.what;
    // A block is a paragraph, not a wrapped row, and an empty document still counts one. The limit
    // therefore means that the text holds no line break, however many rows it wraps to.
    EXPECT_LE(d->memoAbout->document()->blockCount(), 1) << c.what << ": one line at most";
    // Layout and scrolling still queued after `show()` must run first, or the scroll bar would be
    // read before it could move.
    QCoreApplication::processEvents();
    EXPECT_EQ(d->memoAbout->verticalScrollBar()->value(), 0) << c.what << ": the text is shown from its start";
    EXPECT_EQ(d->frame().title(), QString::fromUtf16(c.title)) << c.what;
    EXPECT_EQ(d->btnLicense->caption(), QString::fromUtf16(c.license)) << c.what;
  }
}

TEST(AboutWindow, TheLinkAsksTheDesktopToMailTheContactAddress) {
  UrlCatcher desktop;
  // From here `mailto` URLs go to the catcher, so no mail program is started and the test can see
  // what was asked for.
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &desktop, "open");
  DialogHarness<TfrmAbout> d;
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
  // Clicks as the platform delivers them: to the window, at the link.
  const QPoint link = d->HuperLink->mapTo(d.get(), d->HuperLink->rect().center());
  QTest::mouseClick(d->windowHandle(), Qt::RightButton, {}, link);
  QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, d->Label6->mapTo(d.get(), QPoint(2, 2)));
  // Qt delivers the release to the widget that took the press, even outside its bounds. The link
  // thus receives both events here and has to look at the release position to ignore them.
  QTest::mousePress(d->windowHandle(), Qt::LeftButton, {}, link);
  QTest::mouseRelease(d->windowHandle(), Qt::LeftButton, {}, d->Label6->mapTo(d.get(), QPoint(2, 2)));
  // Checked before the valid click, so that the single URL counted afterwards can come from that
  // click alone.
  EXPECT_TRUE(desktop.urls.isEmpty()) << "only a left click on the link follows it, released on it";
  QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, link);
  ASSERT_EQ(desktop.urls.size(), 1);
  EXPECT_EQ(desktop.urls[0].toString(), QStringLiteral("mailto:") + ContactAddress);
  EXPECT_EQ(desktop.urls[0].scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(desktop.urls[0].path(), ContactAddress);
  // The handler is registered for the whole process, so it is taken back for the tests that run
  // later.
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// --- Licence window ----------------------------------------------------------

TEST(LicenseWindow, ShowsTheProjectsLicenceWhateverTheLanguage) {
  QFile file(QStringLiteral(KVADRON_TEST_DATA "/../../LICENSE"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // `simplified()` turns each run of white space, line breaks included, into one space. The shown
  // text gets the same treatment below, so the window may break its lines differently from the
  // file.
  const QString english = QString::fromUtf8(file.readAll()).simplified();
  // This also guards the `contains` check below, which an empty text would pass.
  ASSERT_TRUE(english.startsWith(QStringLiteral("MIT License")));

  const struct {
    const char* what;
    std::filesystem::path file;
    int lngNum;
    const char16_t* title;
    const char16_t* closeHint;
  } cases[] = {
      {"no language file", {}, 1, u"Лицензионное соглашение", u"Закрыть"},
      {"English", shippedLanguages(), 2, u"Licence agreement", u"Close"},
      {"German", shippedLanguages(), 5, u"Lizenzvereinbarung", u"Schließen"},
  };
  for (const auto& c : cases) {
    DialogHarness<TfrmLicense> d(c.file, c.lngNum);
    d.show();
    EXPECT_EQ(d->size(), QSize(371, 285)) << c.what;
    EXPECT_EQ(d->frame().btnClose->x(), 346) << c.what;
    EXPECT_EQ(d->frame().title(), QString::fromUtf16(c.title)) << c.what;
    EXPECT_EQ(hint(d->frame().btnClose), QString::fromUtf16(c.closeHint)) << c.what;
    const QString shown = d->memoLicense->toPlainText();
    EXPECT_EQ(shown, licenseText()) << c.what << ": no language replaces the agreement";
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Лицензия MIT"))) << c.what;
    EXPECT_TRUE(shown.contains(QStringLiteral("Юридическую силу имеет английский текст лицензии из файла LICENSE")));
    EXPECT_TRUE(shown.simplified().contains(english)) << c.what << ": the English text in full";
    EXPECT_TRUE(d->memoLicense->isReadOnly());
    // Between the title strip and the frame's edges.
    const QRect memo(d->memoLicense->mapTo(d.get(), QPoint(0, 0)), d->memoLicense->size());
    // In the window of 371 by 285 this leaves 2 pixels on the left, right (371 - 2 - 367) and
    // bottom (285 - 26 - 257), and 26 at the top for the title strip.
    EXPECT_TRUE(QRect(2, 26, 367, 257).contains(memo)) << c.what;
  }
}

TEST(AboutWindow, EveryLineOfItsTextIsReachedByTheArrowsAsAScreenReaderReadsIt) {
  DialogHarness<TfrmAbout> harness(shippedLanguages(), 2);
  TfrmAbout& d = *harness.get();
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  // The memo must have the focus from the start, without a click: the keys below are meant for it,
  // and a reader begins at the focused widget.
  ASSERT_TRUE(d.memoAbout->hasFocus());
  QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(d.memoAbout);
  ASSERT_NE(memo->textInterface(), nullptr);
  const QString text = d.memoAbout->toPlainText();
  EXPECT_EQ(memo->textInterface()->text(0, memo->textInterface()->characterCount()), text) << "the whole text";
  // The wrapped text's lines, one by one: a reader reads the line the caret comes to.
  int lines = 0, last = -1;
  // Starting `last` at -1 lets the first pass run, as a caret position is never negative. The loop
  // ends after the first press that leaves the caret in place, which is counted too; the limit of
  // 100 stops a caret that never settles.
  while (memo->textInterface()->cursorPosition() != last && lines < 100) {
    last = memo->textInterface()->cursorPosition();
    QTest::keyClick(d.memoAbout, Qt::Key_Down);
    ++lines;
  }
  // A caret that ignored the arrow would leave `lines` at 1: one press, no movement, end of the
  // loop.
  EXPECT_GT(lines, 5) << "the arrow moves from line to line";
  QTest::keyClick(d.memoAbout, Qt::Key_End);
  // End goes to the end of the current wrapped row only, so the caret reaches the text's length
  // just when the arrows had already brought it to the last row.
  EXPECT_EQ(memo->textInterface()->cursorPosition(), text.size()) << "down to the text's last line";
  EXPECT_EQ(d.memoAbout->toPlainText(), text) << "nothing typed";
}

// --- Opening and closing -----------------------------------------------------

TEST(AboutWindow, TheHelpButtonOpensItAndItsLicenceButtonTheAgreement) {
  MainWindowHarness main(1700000000, shippedLanguages());
  // The language is chosen before the button is clicked, so that both dialogs open with the
  // English titles expected below.
  main->LngNum = 2;
  main->show();
  QString aboutTitle, licenseTitle;
  // The dialogs are gone when the expectations run, so what they showed is copied out. The false
  // and empty starting values make the test fail if a dialog never appears.
  bool aboutModal = false, licenseModal = false, licenseDestroyed = false;
  // Each callback is set up before the click that opens its dialog, because a modal run keeps that
  // click from returning until the dialog is closed. The licence callback is therefore nested in
  // the About one.
  whenModal<TfrmAbout>([&](TfrmAbout* about) {
    aboutTitle = about->frame().title();
    aboutModal = about->isModal();
    whenModal<TfrmLicense>([&](TfrmLicense* license) {
      licenseTitle = license->frame().title();
      licenseModal = license->isModal();
      QTest::mouseClick(license->frame().btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(about->btnLicense, Qt::LeftButton);
    // Read while the About window is still open: `findChildren` searches the whole tree below the
    // main window, so a licence window kept alive by either of them would be found.
    licenseDestroyed = main->findChildren<TfrmLicense*>().isEmpty();
    QTest::mouseClick(about->frame().btnClose, Qt::LeftButton);
  });
  QTest::mouseClick(main->btnHelp, Qt::LeftButton);
  EXPECT_EQ(aboutTitle, QStringLiteral("About"));
  EXPECT_EQ(licenseTitle, QStringLiteral("Licence agreement"));
  EXPECT_TRUE(aboutModal);
  EXPECT_TRUE(licenseModal);
  EXPECT_TRUE(licenseDestroyed) << "destroyed after its run";
  EXPECT_TRUE(main->findChildren<TfrmAbout*>().isEmpty()) << "destroyed after its run";
}

#include "about_window_test.moc"

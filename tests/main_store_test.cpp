// The main window's lasting data through the real key file: loading with its
// defaults and conversions, saving on close, a save that fails, a stored
// value of the wrong type, a damaged file, and saving when the session or
// the process is told to end.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/session_end.h"
#include "app/stored_game.h"
#include "store/regfile.h"
#include "store/registry.h"
#include "tests/main_window_support.h"
#include "text/codec.h"

namespace {

// Runs the main window against key files in temporary folders and checks what it loads, what it
// saves and what it tells the player. Data goes in either through a window's public fields
// followed by close, or as text from writeRegFile that a new TfrmMain loads in its constructor. It
// is read back with store::RegistryKey, or as raw bytes where the file itself matters. Message
// boxes block the call that opens them, so answerNextBox is set up before that call, and
// modalWindowsWithin closes whatever opens while it runs the event loop. Writer and readers share
// this one key path.
const std::string keyPath = "SOFTWARE\\Norvane\\Квадрон v3.0";

std::filesystem::path regFileOf(const MainWindowHarness& w) { return w.dir.path() / "kvadron.reg"; }

// A key file as a person writes one by hand: UTF-8, the given value lines.
void writeRegFile(const std::filesystem::path& file, const std::string& values) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so a window
  // built next reads the whole file. Binary mode keeps the line ends as given, and `values` must
  // bring its own.
  std::ofstream(file, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" << keyPath
                                        << "]\r\n"
                                        << values;
}

// A file that cannot be opened gives an empty string, not an error.
std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Answers the next modal message box by clicking the button with `role`, or
// with `key` (Escape unless said) where no role is given, after noting its texts.
struct BoxAnswer {
  // `buttons` holds the button texts joined with '|', in the order the box lists them. `seen`
  // stays false when no box was found.
  QString text, caption, buttons;
  bool seen = false;
};
// Call this before the code that opens the box. The zero timer cannot fire until an event loop
// runs, and the first one to run is then the box's own, inside the blocked call. `answer` is held
// by reference, so it must outlive that call.
void answerNextBox(BoxAnswer& answer, std::optional<QMessageBox::ButtonRole> role, int key = Qt::Key_Escape) {
  QTimer::singleShot(0, [&answer, role, key] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // An ASSERT here leaves only the lambda: the failure is recorded, the test goes on, and `seen`
    // tells it that nothing was answered.
    ASSERT_NE(box, nullptr);
    QStringList buttons;
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    // The texts are copied before any click or key, since either may close the box.
    answer = {box->text(), box->windowTitle(), buttons.join(u'|'), true};
    if (!role) return QTest::keyClick(box, Qt::Key(key));
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == *role) return b->click();
    FAIL() << "no button of that role";
  });
}

}  // namespace

// The 23 values are ten names, ten counts, two colours and the language number.
TEST(MainStore, FirstRunHasTheDefaultsAndTheFirstCloseWritesAll23Values) {
  MainWindowHarness w;
  EXPECT_FALSE(std::filesystem::exists(regFileOf(w)));
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(w->RecordUser[i], QStringLiteral("Пусто"));
    EXPECT_EQ(w->RecordNum[i], 9999);
  }
  EXPECT_EQ(w->TrueColor, 255);
  EXPECT_EQ(w->FalseColor, clWindowText);
  EXPECT_EQ(w->LngNum, 1);

  // The blanks around the name must survive the save; the store may not trim them.
  w->RecordUser[0] = QStringLiteral("  Анна  ");
  w->RecordNum[0] = 31;
  w->FalseColor = colorRGB(1, 2, 3);
  w->LngNum = 3;
  EXPECT_TRUE(w->close());

  const store::RegistryKey key(keyPath, regFileOf(w));
  for (int n = 1; n <= 10; ++n) {
    // Counts are stored as text, so the unused entries read back as the string "9999", not as a
    // number.
    EXPECT_EQ(key.readString("User" + std::to_string(n)), n == 1 ? "  Анна  " : "Пусто");
    EXPECT_EQ(key.readString("Num" + std::to_string(n)), n == 1 ? "31" : "9999");
  }
  EXPECT_EQ(key.readBinaryDouble("TrueColor"), 255.0);
  EXPECT_EQ(key.readBinaryDouble("FalseColor"), double(colorRGB(1, 2, 3)));
  EXPECT_EQ(key.readDword("LngNum"), 3u);
  // What the game tells the store its saves write, so that a journal of them
  // is trusted, is what the close wrote: those names, in that order, of those types.
  const std::string raw = bytesOf(regFileOf(w));
  const auto file = store::detail::parseRegFile(std::vector<std::uint8_t>(raw.begin(), raw.end()));
  ASSERT_EQ(file.document.sections.size(), 1u);
  const auto& written = file.document.sections[0].entries;
  ASSERT_EQ(written.size(), storedGameValues().size());
  // The same index on both sides checks the order as well as the names; the size assertion above
  // keeps it within both lists.
  for (std::size_t i = 0; i < written.size(); ++i) {
    const auto& [name, type] = storedGameValues()[i];
    // std::get throws if the entry is something other than a value. Names are held in UTF-16 here
    // and compared in UTF-8.
    EXPECT_EQ(codec::utf16ToUtf8(std::get<store::detail::RegValue>(written[i]).name), name);
    // The type is checked through the reader that belongs to it, which throws when the stored type
    // is another one.
    switch (type) {
      case store::SavedValue::Type::string: EXPECT_NO_THROW(key.readString(name)) << name; break;
      case store::SavedValue::Type::binaryDouble: EXPECT_NO_THROW(key.readBinaryDouble(name)) << name; break;
      case store::SavedValue::Type::dword: EXPECT_NO_THROW(key.readDword(name)) << name; break;
    }
  }
  // The system colour is stored as the negative number it is as a signed value.
  MainWindowHarness again;
  // FalseColor was left at its default, clWindowText. As an unsigned 32-bit number, -2147483640 is
  // 2147483656, or 0x80000008, so a save that lost the sign would show here.
  again->close();
  EXPECT_EQ(store::RegistryKey(keyPath, regFileOf(again)).readBinaryDouble("FalseColor"), -2147483640.0);
}

TEST(MainStore, SavedDataLoadsBackSorted) {
  MainWindowHarness w;
  w->RecordUser = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  w->RecordNum = {5, 3, 3, 9999, 9999, 9999, 9999, 9999, 9999, 9999};
  // The list above names three players; without this loop the other seven names would be empty.
  for (std::size_t i = 3; i < 10; ++i) w->RecordUser[i] = QStringLiteral("Пусто");
  w->TrueColor = colorRGB(10, 20, 30);
  w->LngNum = 2;
  w->close();

  MainSettings settings;
  settings.registryFile = regFileOf(w);
  settings.languageFile = w.dir.path() / "none.ini";
  TfrmMain loaded(settings);
  // Sorting is by count, lowest first: a 5, b 3, c 3 comes back as b, c, a. With b and c equal, a
  // sort that is not stable could swap them.
  EXPECT_EQ(loaded.RecordNum[0], 3);
  EXPECT_EQ(loaded.RecordUser[0], QStringLiteral("b"));
  EXPECT_EQ(loaded.RecordUser[1], QStringLiteral("c")) << "equal counts keep their order";
  EXPECT_EQ(loaded.RecordUser[2], QStringLiteral("a"));
  EXPECT_EQ(loaded.TrueColor, colorRGB(10, 20, 30));
  EXPECT_EQ(loaded.FalseColor, clWindowText);
  EXPECT_EQ(loaded.LngNum, 2);
}

TEST(MainStore, StoredValuesConvertAsTheGameReadsThem) {
  TempFolder dir;
  const std::filesystem::path file = dir.path() / "kvadron.reg";
  writeRegFile(file,
               "\"User1\"=\"   \"\r\n\"Num1\"=\" 15 \"\r\n"          // blank name; spaces around a count
               "\"User2\"=\"  Пётр  \"\r\n\"Num2\"=\"abc\"\r\n"      // blanks kept; no number
               "\"User3\"=\"c\"\r\n\"Num3\"=\"12.7\"\r\n"            // a fraction
               "\"User4\"=\"d\"\r\n\"Num4\"=\"\t8\"\r\n"             // a tab before
               "\"User5\"=\"e\"\r\n\"Num5\"=\"-5\"\r\n"              // negative: sorts first
               "\"User6\"=\"f\"\r\n\"Num6\"=\"2e3\"\r\n"             // an exponent
               "\"User7\"=\"g\"\r\n\"Num7\"=hex(2):37,00,00,00\r\n"  // REG_EXPAND_SZ "7"
               "\"User8\"=\"\u00a0\u3000\"\r\n\"Num8\"=\"20\"\r\n"   // Unicode spaces: blank, as typed
               "\"TrueColor\"=\"255\"\r\n"                           // a colour as a string
               "\"FalseColor\"=hex:ff,00,00,00\r\n"                  // a colour of 4 bytes
               "\"LngNum\"=\"2\"\r\n");                              // a number as a string
  MainSettings settings;
  settings.registryFile = file;
  settings.languageFile = dir.path() / "none.ini";
  // Fixed here so that "12.7" does not depend on the system's locale.
  settings.decimalSeparator = U'.';
  TfrmMain w(settings);
  // By count: User5 -5, User7 7, User3 12 (12.7 loses its fraction), User1 15, User8 20, User6
  // 2000. The four at 9999 keep their stored order: User2, whose "abc" is no number, User4, whose
  // tab spoils the 8 although spaces around 15 do no harm, then the absent User9 and User10.
  const std::vector<std::pair<QString, std::int32_t>> expected = {
      {QStringLiteral("e"), -5},          {QStringLiteral("g"), 7},      {QStringLiteral("c"), 12},
      {QStringLiteral("Пусто"), 15},      {QStringLiteral("Пусто"), 20}, {QStringLiteral("f"), 2000},
      {QStringLiteral("  Пётр  "), 9999}, {QStringLiteral("d"), 9999},   {QStringLiteral("Пусто"), 9999},
      {QStringLiteral("Пусто"), 9999},
  };
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(w.RecordUser[i], expected[i].first) << "entry " << i;
    EXPECT_EQ(w.RecordNum[i], expected[i].second) << "entry " << i;
  }
  // A colour or language number stored in another form gives the default and start-up goes on,
  // unlike a name of the wrong type. LngNum shows it: the file says "2", the window has 1.
  EXPECT_EQ(w.TrueColor, 255);
  EXPECT_EQ(w.FalseColor, clWindowText);
  EXPECT_EQ(w.LngNum, 1);
}

TEST(MainStore, CountsAreReadWithTheDecimalSeparatorHandedIn) {
  TempFolder dir;
  const std::filesystem::path file = dir.path() / "kvadron.reg";
  writeRegFile(file, "\"User1\"=\"point\"\r\n\"Num1\"=\"12.7\"\r\n\"User2\"=\"comma\"\r\n\"Num2\"=\"3,9\"\r\n");
  // A foreign separator makes the whole text no number instead of ending it early: with ',' the
  // count "12.7" becomes 9999, not 12. The third separator occurs in neither text, so both fall
  // back.
  const struct {
    char32_t separator;
    std::int32_t point, comma;
  } cases[] = {{U'.', 12, 9999}, {U',', 9999, 3}, {U'\u066b', 9999, 9999}};
  for (const auto& c : cases) {
    MainSettings settings;
    settings.registryFile = file;
    settings.languageFile = dir.path() / "none.ini";
    settings.decimalSeparator = c.separator;
    TfrmMain w(settings);
    // Looked up by name because sorting moves the entries: with '.' the point entry comes first,
    // with ',' the comma entry does. The -1 matches no expected count, so a lost name fails.
    const auto at = [&w](const char* name) {
      for (std::size_t i = 0; i < 10; ++i)
        if (w.RecordUser[i] == QLatin1String(name)) return w.RecordNum[i];
      return -1;
    };
    EXPECT_EQ(at("point"), c.point) << std::uint32_t(c.separator);
    EXPECT_EQ(at("comma"), c.comma) << std::uint32_t(c.separator);
  }
  EXPECT_EQ(MainSettings().decimalSeparator, systemDecimalSeparator()) << "by default, the system's";
}

TEST(MainStore, AWrongTypedNameStopsStartUpAndWritesNothing) {
  TempFolder dir;
  const std::filesystem::path file = dir.path() / "kvadron.reg";
  // User2 is absent and User3 has the wrong type. The error names User3, so a missing value is
  // passed over and only the wrong type stops the load.
  writeRegFile(file, "\"User1\"=\"a\"\r\n\"User3\"=dword:00000007\r\n");
  const std::string before = bytesOf(file);
  MainSettings settings;
  settings.registryFile = file;
  try {
    TfrmMain w(settings);
    FAIL() << "start-up went on";
  } catch (const store::RegistryError& error) {
    EXPECT_STREQ(error.what(), "Invalid data type for 'User3'");
  }
  // No destructor runs for an object whose constructor threw, so the global pointer must not be
  // left pointing at the half-built window.
  EXPECT_EQ(frmMain, nullptr);
  EXPECT_EQ(bytesOf(file), before);
}

TEST(MainStore, AFailedSaveKeepsTheGameGoingUntilThePlayerEndsWithoutSaving) {
  TempFolder dir;
  // A file where the key's folder should be: no value can ever be stored.
  dir.write("blocker", "not a folder");
  MainSettings settings;
  // A path that runs through a plain file fails for every user, whereas a read-only folder would
  // not stop root. Loading from it still works and gives the defaults.
  settings.registryFile = dir.path() / "blocker" / "kvadron.reg";
  settings.languageFile = shippedLanguages();
  TfrmMain w(settings);
  w.show();

  BoxAnswer first;
  answerNextBox(first, QMessageBox::AcceptRole);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(first.seen);
  // User1 is the first value written, so it is the one the error names.
  EXPECT_EQ(first.text, QStringLiteral("Failed to set data for 'User1'"));
  EXPECT_EQ(first.caption, applicationTitle());
  EXPECT_TRUE(first.buttons.contains(QStringLiteral("Выйти без сохранения"))) << first.buttons.toStdString();
  EXPECT_TRUE(w.isVisible()) << "the close is abandoned";

  for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
    BoxAnswer keyed;
    answerNextBox(keyed, std::nullopt, key);
    EXPECT_FALSE(w.close()) << "Escape cancels the close, as it cancels everywhere else, and Enter keeps playing: "
                            << key;
    EXPECT_TRUE(keyed.seen);
    EXPECT_TRUE(w.isVisible());
  }

  // The language changes between two failed saves, so the button text below shows that the box
  // takes its words when it opens.
  w.ApplyLanguage(2);
  BoxAnswer second;
  answerNextBox(second, QMessageBox::DestructiveRole);
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(second.seen) << "the next close tries the whole save again";
  EXPECT_TRUE(second.buttons.contains(QStringLiteral("Quit without saving"))) << second.buttons.toStdString();
  EXPECT_FALSE(w.isVisible());
}

TEST(MainStore, TerminationSignalsSaveOnceAndEndTheProgram) {
  // Each round builds a new window and watcher, so a watcher must also work after an earlier one
  // has been destroyed.
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    MainWindowHarness w;
    // Declared after the window, so it is destroyed first and its callbacks do not outlive what
    // they refer to.
    SessionEndWatcher watcher([&w] { w->SaveForSession(); }, [&w] { w->EndSession(); });
    w->show();
    w->RecordUser[0] = QStringLiteral("Игрок");
    w->RecordNum[0] = 77;
    // Queued so that the signal arrives while exec is running; raised before it, there would be no
    // loop to end.
    QTimer::singleShot(0, [signal] { std::raise(signal); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(w->isVisible());
    const store::RegistryKey key(keyPath, regFileOf(w));
    EXPECT_EQ(key.readString("User1"), "Игрок") << "signal " << signal;
    EXPECT_EQ(key.readString("Num1"), "77");
    EXPECT_EQ(key.readDword("LngNum"), 1u);
    // Changed after the session has ended: the close below still succeeds, but the file must keep
    // 77.
    w->RecordNum[0] = 76;
    EXPECT_TRUE(w->close());
    EXPECT_EQ(store::RegistryKey(keyPath, regFileOf(w)).readString("Num1"), "77") << "a later close saves nothing";
  }
}

TEST(MainStore, AWriteToAClosedConnectionFailsInsteadOfEndingTheGame) {
  // As a write to the display's socket does once the X server has gone:
  // the game must live on to save on its way out.
  MainWindowHarness w;
  SessionEndWatcher watcher([&w] { w->SaveForSession(); }, [&w] { w->EndSession(); });
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ::close(pair[1]);
  const char byte = 1;
  // With the other end closed, this write raises SIGPIPE, whose default action ends the process.
  // Getting -1 and EPIPE back means that the default is not in force while the watcher exists.
  EXPECT_EQ(::write(pair[0], &byte, 1), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(pair[0]);
}

namespace {

// The modal windows that open while the event loop runs for a while: each
// is noted and closed, so that a test cannot hang on it.
struct ModalsSeen {
  // Counts the timer ticks that found a modal window, so one that stayed open after close() would
  // be counted again.
  int count = 0;
  QString text, caption;  // of the last message box
};
// A modal window may run its own event loop inside processEvents and hold up the while loop below.
// The timer still fires in that inner loop and closes the window, which lets the outer loop go on
// to its time limit.
ModalsSeen modalWindowsWithin(int milliseconds) {
  ModalsSeen seen;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&seen] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    ++seen.count;
    // The whole struct is assigned, so the count is passed through to keep it.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) seen = {seen.count, box->text(), box->windowTitle()};
    modal->close();
  });
  closer.start(10);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return seen;
}

}  // namespace

TEST(MainStore, ADamagedRecordsFileIsToldOnceWithWhereTheOriginalIsKept) {
  const struct {
    const char* language;  // the file, or none: the built-in texts
    const char* lngNum;
    QString caption;
    QString text;
  } cases[] = {
      {nullptr, "1", QStringLiteral("Файл рекордов повреждён"),
       QStringLiteral("Файл рекордов был повреждён. Загружено всё, что удалось прочитать; исходный файл "
                      "сохранён как:")},
      {KVADRON_TEST_DATA "/../../resources/languages.ini", "2", QStringLiteral("Damaged records file"),
       QStringLiteral("The records file was damaged. Everything that could be read has been loaded; the original "
                      "file was kept as:")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lngNum);
    TempFolder dir;
    const std::filesystem::path file = dir.path() / "kvadron.reg";
    // Damaged after its third record: a string that never ends.
    writeRegFile(file, std::string("\"LngNum\"=dword:0000000") + c.lngNum +
                           "\r\n\"User1\"=\"a\"\r\n\"Num1\"=\"30\"\r\n\"User2\"=\"b\"\r\n\"Num2\"=\"10\"\r\n"
                           "\"User3\"=\"c\"\r\n\"Num3\"=\"20\"\r\n\"User4\"=\"d\r\n\"Num4\"=\"5\"\r\n");
    const std::string original = bytesOf(file);
    MainSettings settings;
    settings.registryFile = file;
    // Without a language the path names a file that does not exist, which leaves the built-in
    // texts.
    settings.languageFile = std::filesystem::path(c.language != nullptr ? c.language : file.string() + ".none");
    TfrmMain w(settings);
    // The counts 30, 10, 20 and 5 belong to a, b, c and the lost name, so the sorted order is the
    // placeholder, b, c, a.
    EXPECT_EQ(w.RecordUser[0], QStringLiteral("Пусто")) << "what could be read is loaded: Num4 after the damage";
    EXPECT_EQ(w.RecordNum[0], 5);
    EXPECT_EQ(w.RecordUser[1], QStringLiteral("b"));
    EXPECT_EQ(w.RecordUser[3], QStringLiteral("a"));

    w.show();
    const ModalsSeen notice = modalWindowsWithin(300);
    EXPECT_EQ(notice.count, 1) << "the notice appears once the window is shown, and once";
    const QString kept = QString::fromStdString((dir.path() / "kvadron.reg.damaged").string());
    EXPECT_EQ(notice.caption, c.caption);
    EXPECT_EQ(notice.text, c.text + QLatin1Char('\n') + kept);
    // The kept copy must equal the damaged file byte for byte, not what could be read of it.
    EXPECT_EQ(bytesOf(kept.toStdString()), original);

    w.hide();
    w.show();
    EXPECT_EQ(modalWindowsWithin(100).count, 0) << "a second showing tells nothing";
    // This close writes a complete file in place of the damaged one, which is why the next window
    // has nothing to tell.
    EXPECT_TRUE(w.close());
    TfrmMain next(settings);
    next.show();
    EXPECT_EQ(modalWindowsWithin(100).count, 0) << "the saved file is whole again";
  }
}

TEST(MainStore, ASessionSaveRequestSavesAndACancelledLogoutLeavesTheGameRunning) {
  MainWindowHarness w;
  SessionEndWatcher watcher([&w] { w->SaveForSession(); }, [&w] { w->EndSession(); });
  w->show();
  w->RecordUser[0] = QStringLiteral("Игрок");
  w->RecordNum[0] = 77;
  auto* manager = qApp->findChild<QSessionManager*>();
  ASSERT_NE(manager, nullptr);
  // Emitting the application's own signal takes the place of a logout by the desktop, so no real
  // session is needed.
  emit qApp->commitDataRequest(*manager);
  manager->cancel();  // the user goes back to the desktop
  QCoreApplication::processEvents();
  EXPECT_EQ(store::RegistryKey(keyPath, regFileOf(w)).readString("User1"), "Игрок");
  EXPECT_TRUE(w->isVisible());
  // Saving for a session must not mark the game as ended; otherwise the saves below would be
  // skipped, as a close after a termination signal is.
  EXPECT_FALSE(w->ended());

  w->RecordNum[0] = 76;
  emit qApp->commitDataRequest(*manager);  // a later logout saves again
  EXPECT_EQ(store::RegistryKey(keyPath, regFileOf(w)).readString("Num1"), "76");
  // The counts go from 77 to 76 to 75, so each check can tell its own save from the one before.
  w->RecordNum[0] = 75;
  EXPECT_TRUE(w->close());
  EXPECT_EQ(store::RegistryKey(keyPath, regFileOf(w)).readString("Num1"), "75") << "the close saves as ever";
}

// The main window's keyboard: tile keys by physical key, auto-repeat, and
// the button accelerators that follow the tile key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include "tests/dialog_support.h"
#include "tests/main_window_support.h"

namespace {

// A marker colour. A click recolours the clicked tile's caption, so any other colour is read as a
// click. It must stay different from the window's own two tile colours, or a click would go
// unnoticed.
constexpr TColor untouched = colorRGB(1, 2, 3);

// The tile a key press clicked: the only one whose caption was recoloured.
int clickedTile(TfrmMain& w) {
  // Stays 0 when no caption changed. Tile 16 is the hidden empty cell, which keys without a tile
  // of their own click, so 16 means "no tile" and differs from 0, "nothing was clicked".
  int clicked = 0;
  for (int n = 1; n <= 16; ++n)
    if (w.tile(n)->captionColor() != untouched) {
      EXPECT_EQ(clicked, 0) << "more than one tile clicked";
      clicked = n;
    }
  return clicked;
}

#ifdef _WIN32
// Set-1 scan codes of the physical keys, as Windows reports them.
constexpr quint32 digitRow(int digit) { return digit == 0 ? 0x0b : 1 + quint32(digit); }
// The codes follow the keypad's physical rows, not the digits: 7 to 9 are 0x47 to 0x49, 4 to 6 are
// 0x4b to 0x4d, and 1 to 3 are 0x4f to 0x51. They are listed one by one because no simple formula
// like digitRow fits.
enum : quint32 {
  kp0 = 0x52,
  kp1 = 0x4f,
  kp2 = 0x50,
  kp3 = 0x51,
  kp4 = 0x4b,
  kp5 = 0x4c,
  kp6 = 0x4d,
  kp7 = 0x47,
  kp8 = 0x48,
  kp9 = 0x49
};
// Y is the physical key that types "н" in the Russian layout, which the accelerator tests use.
constexpr quint32 keyQ = 0x10, keyY = 0x15, keyF5 = 0x3f;
#else
// X11 key codes of the physical keys.
constexpr quint32 digitRow(int digit) { return digit == 0 ? 19 : 9 + quint32(digit); }
// Again by physical rows, from 79 for keypad 7 to 90 for keypad 0. The gaps at 82 and 86 fall
// between the rows.
enum : quint32 { kp0 = 90, kp1 = 87, kp2 = 88, kp3 = 89, kp4 = 83, kp5 = 84, kp6 = 85, kp7 = 79, kp8 = 80, kp9 = 81 };
constexpr quint32 keyQ = 24, keyY = 29, keyF5 = 71;
#endif

// A key event and the tile it must click. Key and text depend on the layout, while the scan code
// names the physical key.
struct KeyCase {
  const char* what;
  int key;
  Qt::KeyboardModifiers mods;
  quint32 scanCode;
  const char16_t* text;
  // 16, the hidden empty cell, for a key that stands for no tile.
  int tile;
};

// For the digit row the physical key decides: Shift+2 arrives as @ or as a quotation mark and
// still means tile 2. Keypad 1 to 5 add ten, giving 11 to 15. Without a scan code the digit in the
// key itself is used, so 4 means tile 4, but the same digit typed by the Q key clicks only the
// empty cell.
const KeyCase keyCases[] = {
    {"1 (US and Russian)", Qt::Key_1, Qt::NoModifier, digitRow(1), u"1", 1},
    {"9", Qt::Key_9, Qt::NoModifier, digitRow(9), u"9", 9},
    {"0 is tile 10", Qt::Key_0, Qt::NoModifier, digitRow(0), u"0", 10},
    {"Shift+1 on US types !", Qt::Key_Exclam, Qt::ShiftModifier, digitRow(1), u"!", 1},
    {"Shift+2 on US types @", Qt::Key_At, Qt::ShiftModifier, digitRow(2), u"@", 2},
    {"Shift+2 on Russian types \"", Qt::Key_QuoteDbl, Qt::ShiftModifier, digitRow(2), u"\"", 2},
    {"Shift+3 on Russian types No.", 0x2116, Qt::ShiftModifier, digitRow(3), u"\u2116", 3},
    {"Shift+0 on US types )", Qt::Key_ParenRight, Qt::ShiftModifier, digitRow(0), u")", 10},
    {"Ctrl+5", Qt::Key_5, Qt::ControlModifier, digitRow(5), u"\x35", 5},
    {"Alt+7", Qt::Key_7, Qt::AltModifier, digitRow(7), u"7", 7},
    {"Ctrl+Alt+Shift+8", Qt::Key_Asterisk, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, digitRow(8), u"*",
     8},
    {"keypad 1", Qt::Key_1, Qt::KeypadModifier, kp1, u"1", 11},
    {"keypad 2", Qt::Key_2, Qt::KeypadModifier, kp2, u"2", 12},
    {"keypad 3", Qt::Key_3, Qt::KeypadModifier, kp3, u"3", 13},
    {"keypad 4", Qt::Key_4, Qt::KeypadModifier, kp4, u"4", 14},
    {"keypad 5", Qt::Key_5, Qt::KeypadModifier, kp5, u"5", 15},
    {"keypad 0", Qt::Key_0, Qt::KeypadModifier, kp0, u"0", 16},
    {"keypad 6", Qt::Key_6, Qt::KeypadModifier, kp6, u"6", 16},
    {"keypad 7", Qt::Key_7, Qt::KeypadModifier, kp7, u"7", 16},
    {"keypad 8", Qt::Key_8, Qt::KeypadModifier, kp8, u"8", 16},
    {"keypad 9", Qt::Key_9, Qt::KeypadModifier, kp9, u"9", 16},
    {"keypad 1 with NumLock off is End", Qt::Key_End, Qt::KeypadModifier, kp1, u"", 16},
    {"letter q", Qt::Key_Q, Qt::NoModifier, keyQ, u"q", 16},
    {"Russian letter on the Q key", 0x0419, Qt::NoModifier, keyQ, u"й", 16},
    {"F5", Qt::Key_F5, Qt::NoModifier, keyF5, u"", 16},
    {"a synthesised digit without a key code", Qt::Key_4, Qt::NoModifier, 0, u"4", 4},
    {"a digit typed by a key outside the digit row (Q in a layout with digits there)", Qt::Key_4, Qt::NoModifier, keyQ,
     u"4", 16},
};

// Keypad keys as each platform's Qt delivers them, codes read off a real
// keyboard: the key, its modifiers, the native scan code, virtual key and
// modifiers. X11 flags the keypad; Qt 6.4 on Wayland does not, and only the
// physical key tells keypad 1 from the digit row's 1. Native modifier 0x10
// is NumLock on.
struct PlatformKeyCase {
  const char* what;
  // Picks the rows for the running build, as scan codes of one platform mean other keys on the
  // other: 0x4f is keypad 1 on Windows, while X11 gives that key 87.
  bool windowsCodes;
  int key;
  Qt::KeyboardModifiers mods;
  quint32 scanCode;
  // Tells the two meanings of one physical key apart: on X11, code 87 comes with 0xffb1 for the
  // digit and 0xff9c for End.
  quint32 virtualKey;
  quint32 nativeMods;
  const char16_t* text;
  int tile;
};

// The unflagged keypad 5 and the digit row's 5 share key, modifiers and text, and differ in scan
// code, 84 against 14, so they must reach tiles 15 and 5. With NumLock off the same keypad codes
// must reach no tile.
const PlatformKeyCase platformKeyCases[] = {
    {"X11: keypad 1", false, Qt::Key_1, Qt::KeypadModifier, 87, 0xffb1, 0x10, u"1", 11},
    {"X11: keypad 5", false, Qt::Key_5, Qt::KeypadModifier, 84, 0xffb5, 0x10, u"5", 15},
    {"X11: keypad 6", false, Qt::Key_6, Qt::KeypadModifier, 85, 0xffb6, 0x10, u"6", 16},
    {"X11: keypad 1 with NumLock off (End)", false, Qt::Key_End, Qt::KeypadModifier, 87, 0xff9c, 0, u"", 16},
    {"Wayland: keypad 1, unflagged", false, Qt::Key_1, Qt::NoModifier, 87, 0xffb1, 0x10, u"1", 11},
    {"Wayland: keypad 2, unflagged", false, Qt::Key_2, Qt::NoModifier, 88, 0xffb2, 0x10, u"2", 12},
    {"Wayland: keypad 3, unflagged", false, Qt::Key_3, Qt::NoModifier, 89, 0xffb3, 0x10, u"3", 13},
    {"Wayland: keypad 4, unflagged", false, Qt::Key_4, Qt::NoModifier, 83, 0xffb4, 0x10, u"4", 14},
    {"Wayland: keypad 5, unflagged", false, Qt::Key_5, Qt::NoModifier, 84, 0xffb5, 0x10, u"5", 15},
    {"Wayland: keypad 0 stays no tile", false, Qt::Key_0, Qt::NoModifier, 90, 0xffb0, 0x10, u"0", 16},
    {"Wayland: keypad 6 stays no tile", false, Qt::Key_6, Qt::NoModifier, 85, 0xffb6, 0x10, u"6", 16},
    {"Wayland: keypad 9 stays no tile", false, Qt::Key_9, Qt::NoModifier, 81, 0xffb9, 0x10, u"9", 16},
    {"Wayland: keypad 1 with NumLock off (End)", false, Qt::Key_End, Qt::NoModifier, 87, 0xff9c, 0, u"", 16},
    {"Wayland: keypad 5 with NumLock off (Clear)", false, Qt::Key_Clear, Qt::NoModifier, 84, 0xff9d, 0, u"", 16},
    {"Wayland: the digit row's 5 is still tile 5", false, Qt::Key_5, Qt::NoModifier, 14, 0x35, 0x10, u"5", 5},
    {"Windows: keypad 1", true, Qt::Key_1, Qt::KeypadModifier, 0x4f, 0x61, 0, u"1", 11},
    {"Windows: keypad 5", true, Qt::Key_5, Qt::KeypadModifier, 0x4c, 0x65, 0, u"5", 15},
    {"Windows: keypad 6", true, Qt::Key_6, Qt::KeypadModifier, 0x4d, 0x66, 0, u"6", 16},
    {"Windows: keypad 1 with NumLock off (End)", true, Qt::Key_End, Qt::KeypadModifier, 0x4f, 0x23, 0, u"", 16},
    {"Windows: End of the arrow block (extended)", true, Qt::Key_End, Qt::NoModifier, 0x14f, 0x23, 0, u"", 16},
    {"Windows: the digit row's 5 is still tile 5", true, Qt::Key_5, Qt::NoModifier, 0x06, 0x35, 0, u"5", 5},
};

#ifdef _WIN32
// A constant instead of conditional rows, so that the rows of both platforms are compiled in each
// build.
constexpr bool windowsBuild = true;
#else
constexpr bool windowsBuild = false;
#endif

// Some tests call SetUp again inside their loops to get a fresh board and unmarked captions for
// each case. MoveCount is not reset by it.
class MainKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // The native window must exist before keys can be sent, since windowHandle() is null until
    // then.
    w->show();
    // The hole is at the bottom right, with 12 above it and 14 to its left. 14 and 15 are swapped,
    // a position no series of slides can solve, so no key press here can end the game and
    // reshuffle the board.
    setBoard(*w.window, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14, 16});
    for (int n = 1; n <= 16; ++n) w->tile(n)->setCaptionColor(untouched);
  }
  MainWindowHarness w;
};

}  // namespace

TEST_F(MainKeys, EachKeyClicksItsTile) {
  for (const KeyCase& c : keyCases) {
    // The previous key has recoloured a caption and may have moved a tile, so each row starts
    // over.
    SetUp();
    sendKey(w.window.get(), c.key, c.mods, c.scanCode, QString::fromUtf16(c.text));
    EXPECT_EQ(clickedTile(*w.window), c.tile) << c.what;
  }
}

TEST_F(MainKeys, KeypadTilesByTheCodesEachPlatformSends) {
  int run = 0;
  for (const PlatformKeyCase& c : platformKeyCases) {
    // Rows of the other platform are skipped, not failed.
    if (c.windowsCodes != windowsBuild) continue;
    SetUp();
    const QString text = QString::fromUtf16(c.text);
    // Built by hand, because these cases also need the native virtual key and modifiers, which the
    // sendKey calls in this file do not pass.
    QKeyEvent press(QEvent::KeyPress, c.key, c.mods, c.scanCode, c.virtualKey, c.nativeMods, text);
    // Goes to the native window rather than to a widget, so Qt passes it on as it would a real
    // key.
    QCoreApplication::sendEvent(w->windowHandle(), &press);
    QKeyEvent release(QEvent::KeyRelease, c.key, c.mods, c.scanCode, c.virtualKey, c.nativeMods, text);
    QCoreApplication::sendEvent(w->windowHandle(), &release);
    EXPECT_EQ(clickedTile(*w.window), c.tile) << c.what;
    ++run;
  }
  // Fails if the filter above skipped each row, which would otherwise pass without a check.
  EXPECT_GT(run, 0);
}

TEST_F(MainKeys, AutoRepeatRepeatsTheClick) {
  // Tile 12 stands above the hole: each press slides it down or back up.
  const int before = MoveCount;
  sendKey(w.window.get(), Qt::Key_2, Qt::KeypadModifier, kp2, QStringLiteral("2"));
  // The final true marks the event as an auto-repeat.
  for (int i = 0; i < 3; ++i) sendKey(w.window.get(), Qt::Key_2, Qt::KeypadModifier, kp2, QStringLiteral("2"), true);
  // One press and three repeats make four moves: down, up, down, up. An even number brings tile 12
  // back to cell 11, which the next check confirms.
  EXPECT_EQ(MoveCount, before + 4);
  EXPECT_EQ(boardOf(*w.window)[11], 12);
}

TEST_F(MainKeys, UnmappedKeyRewritesTheCounterAndMovesNothing) {
  // Sets the count but not the caption, so a caption of "7" can only come from the key press.
  MoveCount = 7;
  const auto board = boardOf(*w.window);
  sendKey(w.window.get(), Qt::Key_Q, Qt::NoModifier, keyQ, QStringLiteral("q"));
  EXPECT_EQ(boardOf(*w.window), board);
  EXPECT_EQ(MoveCount, 7);
  EXPECT_EQ(w->lblXod->caption(), QStringLiteral("7"));
}

TEST_F(MainKeys, AcceleratorsPressTheirButtonsWithOrWithoutAlt) {
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    const char16_t* text;
    // A pointer to member, so that the table can name a button without a window; it is only
    // compared below to tell which spy should have counted.
    FlatButton* const TfrmMain::*button;
  } cases[] = {
      {"н", 0x041D, Qt::NoModifier, u"н", &TfrmMain::btnNew},
      {"Н with Shift", 0x041D, Qt::ShiftModifier, u"Н", &TfrmMain::btnNew},
      {"Alt+н", 0x041D, Qt::AltModifier, u"н", &TfrmMain::btnNew},
      {"Alt+н with no text from the platform", 0x041D, Qt::AltModifier, u"", &TfrmMain::btnNew},
      {"р", 0x0420, Qt::NoModifier, u"р", &TfrmMain::btnRecords},
      {"Alt+Shift+Р", 0x0420, Qt::AltModifier | Qt::ShiftModifier, u"Р", &TfrmMain::btnRecords},
      {"к", 0x041A, Qt::NoModifier, u"к", &TfrmMain::btnOptions},
      {"К", 0x041A, Qt::ShiftModifier, u"К", &TfrmMain::btnOptions},
  };
  for (const Case& c : cases) {
    // The spies are created anew for each case, so their counts start at zero.
    QSignalSpy newSpy(w->btnNew, &QAbstractButton::clicked);
    QSignalSpy recordsSpy(w->btnRecords, &QAbstractButton::clicked);
    QSignalSpy optionsSpy(w->btnOptions, &QAbstractButton::clicked);
    // A button that opens a window: close it again.
    const OnModal closeWindow([](QWidget* modal) {
      if (modal) modal->close();
    });
    // Each case sends the scan code of the Y key, even for "р" and "к". The accelerator therefore
    // has to be found by the letter, from the key value when the text is empty.
    sendKey(w.window.get(), c.key, c.mods, keyY, QString::fromUtf16(c.text));
    // The three checks together demand one click on the expected button and none on the other two.
    EXPECT_EQ(newSpy.count(), c.button == &TfrmMain::btnNew ? 1 : 0) << c.what;
    EXPECT_EQ(recordsSpy.count(), c.button == &TfrmMain::btnRecords ? 1 : 0) << c.what;
    EXPECT_EQ(optionsSpy.count(), c.button == &TfrmMain::btnOptions ? 1 : 0) << c.what;
  }
}

TEST_F(MainKeys, TileKeyRunsBeforeTheAcceleratorAndOtherKeysPressNothing) {
  // Counts over all three presses below, so a click from any of them fails the test.
  QSignalSpy newSpy(w->btnNew, &QAbstractButton::clicked);
  // The Latin letter on the same physical key, Ctrl with the letter, and a
  // disabled button press nothing.
  sendKey(w.window.get(), Qt::Key_Y, Qt::NoModifier, keyY, QStringLiteral("y"));
  sendKey(w.window.get(), 0x041D, Qt::ControlModifier, keyY, QStringLiteral("\x0e"));
  // Disabled only now, because the first two presses must be refused while the button is enabled.
  w->btnNew->setEnabled(false);
  sendKey(w.window.get(), 0x041D, Qt::NoModifier, keyY, QStringLiteral("н"));
  EXPECT_EQ(newSpy.count(), 0);
  // Each of these presses clicked the hidden empty cell first.
  EXPECT_NE(w->tile(16)->captionColor(), untouched);
}

TEST_F(MainKeys, TheTileKeyIsClickedBeforeTheAcceleratorItAlsoTypes) {
  // "н" is the accelerator of New and, as every key without a tile, clicks
  // the hidden empty cell: that click comes first.
  bool holeClickedFirst = false;
  int presses = 0;
  // The pressed signal comes before the click is carried out, so the caption is read before New
  // can start a game and recolour the tiles. Looking after the key press could not show which came
  // first.
  QObject::connect(w->btnNew, &QAbstractButton::pressed, [&] {
    ++presses;
    holeClickedFirst = w->tile(16)->captionColor() != untouched;
  });
  sendKey(w.window.get(), 0x041D, Qt::NoModifier, keyY, QStringLiteral("н"));
  // With exactly one press, the flag cannot have been overwritten by a later one.
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(holeClickedFirst);
}

// Tests of the .reg format: regedit's exact layout, every value type kept, hand-written and damaged files.
#include <gtest/gtest.h>

#include "store/regfile.h"
#include "tests/store_testing.h"
#include "text/codec.h"

namespace {

using namespace store::detail;
using storetest::Bytes;
using storetest::bytesOf;
using storetest::regeditFile;

// Files parsed below spell this path Software, or all in lower case with КВАДРОН, so a lookup with
// this constant succeeds only while key paths are matched without regard to case, Cyrillic letters
// included.
const std::u16string ourKey = u"HKEY_CURRENT_USER\\SOFTWARE\\Norvane\\Квадрон v3.0";

// Looks the section up first, then the value inside it. An empty result has three causes that the
// caller can't tell apart: no such key, no such value, or a value entry that holds no data, as a
// "Name"=- line leaves behind.
std::optional<RawValue> valueIn(const RegDocument& document, std::u16string_view key, std::u16string_view name) {
  const RegSection* section = findSection(document, key);
  // The null check has to come first, because findValue is handed the section by reference.
  const RegValue* value = section != nullptr ? findValue(*section, name) : nullptr;
  return value != nullptr ? value->data : std::nullopt;
}

// Builds the document in memory, so the parser plays no part. Sections and values must come out in
// the order they were set: the default value is set second and stays second, written as @ instead
// of a quoted empty name.
TEST(StoreRegFile, WritesRegeditsLayout) {
  RegDocument document;
  setValue(document, ourKey, u"User1", RawValue{typeString, storetest::stringData(u"Пусто")});
  setValue(document, ourKey, u"", RawValue{typeString, storetest::stringData(u"default")});
  setValue(document, ourKey, u"TrueColor", RawValue{typeBinary, {0, 0, 0, 0, 0, 0xe0, 0x6f, 0x40}});
  // A dword is stored low byte first but written as one number, high digit first: 2a 00 00 80
  // becomes 8000002a. The top bit is set, so a signed conversion on the way would show.
  setValue(document, ourKey, u"LngNum", RawValue{typeDword, {0x2a, 0, 0, 0x80}});
  // A quote and a backslash are each escaped by a backslash, in the name as well as in the data.
  setValue(document, ourKey, u"Quote\"Back\\", RawValue{typeString, storetest::stringData(u"C:\\\"x\"")});
  // Binary data of no bytes still gets its line, ending right after "hex:".
  setValue(document, u"HKEY_CURRENT_USER\\Other", u"Empty", RawValue{typeBinary, {}});
  storetest::expectRegeditFile(formatRegFile(document),
                               "Windows Registry Editor Version 5.00\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Norvane\\Квадрон v3.0]\n"
                               "\"User1\"=\"Пусто\"\n"
                               "@=\"default\"\n"
                               "\"TrueColor\"=hex:00,00,00,00,00,e0,6f,40\n"
                               "\"LngNum\"=dword:8000002a\n"
                               "\"Quote\\\"Back\\\\\"=\"C:\\\\\\\"x\\\"\"\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\Other]\n"
                               "\"Empty\"=hex:\n"
                               "\n");
}

// Each byte takes three characters with its comma. "ShellState"=hex: is 17 long, so 20 bytes reach
// 77 exactly. "Ab1"=hex: is 10 long: 22 bytes give 76, which is still short, and the 23rd brings
// it to 79. "Ab"=hex: is 9 long and goes from 75 to 78. A limit of 76 would break Ab1 a byte
// early, and a limit of 78 would let ShellState run on.
TEST(StoreRegFile, WrapsLongHexLinesAtRegeditsWidth) {
  // The first line breaks once it reaches 77 characters, later lines after 25 bytes.
  // A first line can reach 77 exactly, or pass it at 78 or 79 ("Ab1"): one
  // row of each, so that a limit of 76 or 78 shows.
  Bytes shellState(36, 0);
  // Index 20 is the first byte after the break, so the 01 set here must open the continuation
  // line.
  shellState[0] = 0x24, shellState[4] = 0x3c, shellState[5] = 0x28, shellState[20] = 0x01;
  shellState[24] = 0x13, shellState[32] = 0x73;
  // Each byte equals its own index, so one lost or repeated at a line break is plain to see. The
  // 60 bytes split into 22, 25 and 13, which also covers a full continuation line that has to
  // break again.
  Bytes counting(60);
  for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i);
  RegDocument document;
  setValue(document, u"HKEY_CURRENT_USER\\W", u"ShellState", RawValue{typeBinary, shellState});
  // The width counts characters, not UTF-8 bytes: "Путь"=hex(2): is 14 characters, and 21 bytes
  // bring it to 77. Counted as UTF-8 the prefix would be 18 and the line would end after 20 bytes.
  // The break after 21 also splits a UTF-16 unit, 74 from its 00, which is allowed.
  setValue(document, u"HKEY_CURRENT_USER\\W", u"Путь",
           RawValue{typeExpandString, storetest::stringData(u"%SystemRoot%\\system32")});
  // A type without a keyword of its own is written in hexadecimal inside the brackets, so 11
  // becomes hex(b).
  setValue(document, u"HKEY_CURRENT_USER\\W", u"Q", RawValue{11, counting});
  setValue(document, u"HKEY_CURRENT_USER\\W", u"Ab1",
           RawValue{typeBinary, Bytes(counting.begin(), counting.begin() + 30)});
  setValue(document, u"HKEY_CURRENT_USER\\W", u"Ab",
           RawValue{typeBinary, Bytes(counting.begin(), counting.begin() + 30)});
  storetest::expectRegeditFile(formatRegFile(document),
                               "Windows Registry Editor Version 5.00\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\W]\n"
                               "\"ShellState\"=hex:24,00,00,00,3c,28,00,00,00,00,00,00,00,00,00,00,00,00,00,00,\\\n"
                               "  01,00,00,00,13,00,00,00,00,00,00,00,73,00,00,00\n"
                               "\"Путь\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,\\\n"
                               "  00,25,00,5c,00,73,00,79,00,73,00,74,00,65,00,6d,00,33,00,32,00,00,00\n"
                               "\"Q\"=hex(b):00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
                               "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\\n"
                               "  2f,30,31,32,33,34,35,36,37,38,39,3a,3b\n"
                               "\"Ab1\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
                               "  17,18,19,1a,1b,1c,1d\n"
                               "\"Ab\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
                               "  17,18,19,1a,1b,1c,1d\n"
                               "\n");
}

// Reading a quoted string adds a terminating NUL, so data stored without one would come back two
// bytes longer if it were written in quotes. Line breaks and inner NULs go to hex as well, while a
// tab stays in quotes. Each case is written, compared as text and read back.
TEST(StoreRegFile, StringsThatCannotStandInQuotesAreWrittenAsHex) {
  const struct {
    std::u16string text;
    // Tells whether the stored bytes end in a NUL. The empty text without one is a value of no
    // bytes at all, which differs from an empty string, whose data is two zero bytes.
    bool terminated;
    const char* line;
  } cases[] = {
      {u"a\r\nb", true, "\"V\"=hex(1):61,00,0d,00,0a,00,62,00,00,00"},
      {std::u16string(u"a\0b", 3), true, "\"V\"=hex(1):61,00,00,00,62,00,00,00"},
      {u"ab", false, "\"V\"=hex(1):61,00,62,00"},
      {u"", false, "\"V\"=hex(1):"},
      {u"tab\tstays", true, "\"V\"=\"tab\tstays\""},
  };
  for (const auto& c : cases) {
    RegDocument document;
    const Bytes data = c.terminated ? storetest::stringData(c.text) : codec::utf16LeBytes(c.text);
    setValue(document, u"HKEY_CURRENT_USER\\K", u"V", RawValue{typeString, data});
    const Bytes file = formatRegFile(document);
    // The line feeds on both sides make the search match a whole line, so extra text after the
    // expected hex bytes would fail.
    EXPECT_NE(storetest::readableText(file).find(std::string("\n") + c.line + "\n"), std::string::npos)
        << storetest::readableText(file);
    const auto reread = parseRegFile(file);
    EXPECT_FALSE(reread.damaged);
    // Compares type and raw bytes, so a terminator added or dropped on the way through the file
    // shows up here.
    EXPECT_EQ(valueIn(reread.document, u"HKEY_CURRENT_USER\\K", u"V"), (RawValue{typeString, data}));
  }
}

// As regedit exports it: keys and values of others, every kind of value.
const char* const exportedByRegedit =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Other Vendor]\n"
    "\"Setting\"=\"on\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\n"
    "@=\"\"\n"
    "\"User1\"=\"Пусто\"\n"
    "\"None\"=hex(0):\n"
    "\"Expand\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
    "\"BigEndian\"=hex(5):00,00,00,01\n"
    "\"ShortDword\"=hex(4):01,02\n"
    "\"Qword\"=hex(b):ff,ff,ff,ff,ff,ff,ff,7f\n"
    "\"Link\"=hex(6):5c,00\n"
    "\"Odd type\"=hex(ffff0000):01\n"
    "\"Removed\"=-\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0\\Sub key]\n"
    "\"Ключ\"=dword:ffffffff\n"
    "\n"
    "[-HKEY_CURRENT_USER\\Software\\Gone]\n"
    "\n";

// Parses the export and formats it again, which must give the same bytes. For that the document
// has to hold more than values: the "Removed"=- entry, the [-...] section and the order of
// everything. The two-byte hex(4) value must also stay hex, as it has no four bytes to write as a
// dword.
TEST(StoreRegFile, KeepsEveryKeyValueAndTypeOfARegeditExport) {
  const Bytes file = regeditFile(exportedByRegedit);
  const auto parsed = parseRegFile(file);
  // Stops the test here, since the comparisons below would say little about a document that was
  // read in part.
  ASSERT_FALSE(parsed.damaged);
  EXPECT_EQ(formatRegFile(parsed.document), file);
  // Key paths match without regard to case: Software as SOFTWARE.
  EXPECT_EQ(valueIn(parsed.document, ourKey, u"multi"),
            (RawValue{typeMultiString, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}}));
  // The type number uses all 32 bits, so it must be parsed and kept as unsigned.
  EXPECT_EQ(valueIn(parsed.document, ourKey, u"Odd type"), (RawValue{0xffff0000, {1}}));
  // An empty quoted string isn't empty data: it holds the two zero bytes of its terminator.
  EXPECT_EQ(valueIn(parsed.document, ourKey, u""), (RawValue{typeString, {0, 0}}));
  // The entry is in the document, as the round trip above shows, but it carries no data, so the
  // lookup gives nothing.
  EXPECT_EQ(valueIn(parsed.document, ourKey, u"Removed"), std::nullopt);
  // A subkey is a section of its own, found by its full path and again in any case.
  EXPECT_EQ(valueIn(parsed.document, ourKey + u"\\sub KEY", u"Ключ"), (RawValue{typeDword, {0xff, 0xff, 0xff, 0xff}}));
}

// Four spellings of one document must give the same three values. They differ in encoding,
// byte-order mark, line ends, letter case, blanks and digit count, and none of these may count as
// damage.
TEST(StoreRegFile, ReadsHandWrittenFiles) {
  const RawValue five{typeDword, {5, 0, 0, 0}};
  const RawValue name{typeString, storetest::stringData(u"Вася")};
  // Ж is U+0416, so the 5.00 files spell it 16,04 with 00,00 as terminator. The REGEDIT4 file
  // gives the 8-bit text d0,96,00, which the parser must decode and widen to the same four bytes.
  const RawValue expand{typeExpandString, storetest::stringData(u"Ж")};
  const struct {
    Bytes file;
    const char* shows;
  } cases[] = {
      {bytesOf("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\n"
               "\"LngNum\"=dword:5\n\"User1\"=\"Вася\"\n\"E\"=hex(2):16,04,00,00\n"),
       "UTF-8 without a byte-order mark, LF line ends, a short dword"},
      {bytesOf("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n[hkey_current_user\\software\\norvane\\КВАДРОН "
               "V3.0]\r\n"
               "  \"lngnum\" = DWORD:00000005\r\n\"User1\"=\"Вася\"\r\n\"E\"=HEX(2):16,04,\\\r\n    00,00\r\n"),
       "UTF-8 with a byte-order mark, any case, blanks around '=', a continued hex line"},
      {bytesOf("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\r\n"
               "\"LngNum\"=dword:00000005\r\n\"User1\"=\"Вася\"\r\n\"E\"=hex(2):d0,96,00\r\n"),
       "REGEDIT4, whose hex(2) strings are 8-bit text"},
      {bytesOf("Windows Registry Editor Version 5.00\r\r[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\r"
               "; a comment\r\"LngNum\"=dword:00000005\r\"User1\"=\"Вася\"\r\"E\"=hex(2):16,04,00,00,\r"),
       "CR line ends, a comment, a trailing comma"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseRegFile(c.file);
    EXPECT_FALSE(parsed.damaged) << c.shows;
    EXPECT_EQ(valueIn(parsed.document, ourKey, u"LngNum"), five) << c.shows;
    EXPECT_EQ(valueIn(parsed.document, ourKey, u"User1"), name) << c.shows;
    EXPECT_EQ(valueIn(parsed.document, ourKey, u"E"), expand) << c.shows;
  }
}

TEST(StoreRegFile, ReadsRegeditsEscapesInQuotedStrings) {
  const struct {
    const char* line;
    std::u16string text;
  } cases[] = {
      {"\"V\"=\"two\\r\\nlines\"", u"two\r\nlines"},
      {"\"V\"=\"nul\\0inside\"", std::u16string(u"nul\0inside", 10)},
      {"\"V\"=\"C:\\\\Games\\\"x\\\"\"", u"C:\\Games\"x\""},
      {"\"V\"=\"C:\\Games\\\\r\"", u"C:Games\\r"},  // another letter is kept; an escaped backslash stays one
  };
  for (const auto& c : cases) {
    // The Next value after each case shows that the string ended at its real closing quote and
    // that reading went on with the following line.
    const auto parsed =
        parseRegFile(regeditFile(std::string("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n") +
                                 c.line + "\n\"Next\"=\"1\"\n"));
    EXPECT_FALSE(parsed.damaged) << c.line;
    EXPECT_EQ(valueIn(parsed.document, u"HKEY_CURRENT_USER\\K", u"V"),
              (RawValue{typeString, storetest::stringData(c.text)}))
        << c.line;
    EXPECT_TRUE(valueIn(parsed.document, u"HKEY_CURRENT_USER\\K", u"Next").has_value()) << c.line;
  }
  // A name with such characters is written back with the escapes, and reads the same.
  RegDocument document;
  // A name has no hex form to fall back on, so line breaks in it are written as escapes, unlike
  // those in string data.
  setValue(document, u"HKEY_CURRENT_USER\\K", u"a\r\nb", RawValue{typeDword, {1, 0, 0, 0}});
  const Bytes file = formatRegFile(document);
  EXPECT_NE(storetest::readableText(file).find("\"a\\r\\nb\"=dword:00000001\n"), std::string::npos);
  EXPECT_EQ(parseRegFile(file).document, document);
}

// The key path, value names, quoted strings and hex(2) bytes all have to be decoded from the same
// code page. The twelve hex bytes of Путь become 24 bytes of UTF-16 data, terminator included.
TEST(StoreRegFile, AWindows1251Regedit4ExportIsRead) {
  // regedit's REGEDIT4 export of the key, in the ANSI code page: Квадрон, Вася, Ёжик.
  const Bytes file = bytesOf(
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Norvane\\\xCA\xE2\xE0\xE4\xF0\xEE\xED v3.0]\r\n"
      "\"User1\"=\"\xC2\xE0\xF1\xFF\"\r\n\"Num1\"=\"15\"\r\n\"User2\"=\"\xA8\xE6\xE8\xEA\"\r\n"
      "\"\xCF\xF3\xF2\xFC\"=hex(2):25,54,45,4d,50,25,5c,c8,e3,f0,fb,00\r\n");
  const auto parsed = parseRegFile(file);
  EXPECT_FALSE(parsed.damaged);
  EXPECT_EQ(valueIn(parsed.document, ourKey, u"User1"), (RawValue{typeString, storetest::stringData(u"Вася")}));
  EXPECT_EQ(valueIn(parsed.document, ourKey, u"Num1"), (RawValue{typeString, storetest::stringData(u"15")}));
  EXPECT_EQ(valueIn(parsed.document, ourKey, u"User2"), (RawValue{typeString, storetest::stringData(u"Ёжик")}));
  EXPECT_EQ(valueIn(parsed.document, ourKey, u"Путь"),
            (RawValue{typeExpandString, storetest::stringData(u"%TEMP%\\Игры")}));
  // The same bytes after a 5.00 header are no regedit file of that kind: read as UTF-8, the key line is lost.
  Bytes relabelled = bytesOf("Windows Registry Editor Version 5.00");
  // Skips the eight characters of REGEDIT4, so the new header is followed by the old line end and
  // the rest of the file unchanged.
  relabelled.insert(relabelled.end(), file.begin() + 8, file.end());
  EXPECT_TRUE(parseRegFile(relabelled).damaged);
}

// Key A appears twice in different case and its value x as X. The later section is merged into the
// first one, and x keeps its place and first spelling but takes the new data 3. The value z is
// new, so it goes to the end of A, after the comment that was read there.
TEST(StoreRegFile, KeepsCommentsAndMergesAKeyNamedTwice) {
  const auto parsed = parseRegFile(
      bytesOf("Windows Registry Editor Version 5.00\n; about this file\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\"\n"
              "; note\n[HKEY_CURRENT_USER\\B]\n\"y\"=\"2\"\n[-HKEY_CURRENT_USER\\A]\n[hkey_current_user\\a]\n"
              "\"X\"=\"3\"\n\"z\"=\"4\"\n"));
  ASSERT_FALSE(parsed.damaged);
  storetest::expectRegeditFile(formatRegFile(parsed.document),
                               "Windows Registry Editor Version 5.00\n"
                               "\n"
                               "; about this file\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\A]\n"
                               "\"x\"=\"3\"\n"
                               "; note\n"
                               "\"z\"=\"4\"\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\B]\n"
                               "\"y\"=\"2\"\n"
                               "\n"
                               "[-HKEY_CURRENT_USER\\A]\n"  // a removal is a section of its own, never the key's
                               "\n");
}

// Every case must set the damaged mark and still give User1. A bad line costs that line alone,
// while a bad key line also costs the values under it, up to the next readable key. A missing or
// wrong header costs no values.
TEST(StoreRegFile, ADamagedFileIsMarkedAndWhatCanBeReadIsKept) {
  const std::string key = "[HKEY_CURRENT_USER\\Software\\Norvane\\Квадрон v3.0]\n";
  const std::string header = "Windows Registry Editor Version 5.00\n\n";
  const std::string good = "\"User1\"=\"Вася\"\n";
  const std::string last = "\"Num1\"=\"15\"\n";
  const struct {
    Bytes file;
    // False where the file ends inside Num1 itself, so that there is no whole value to return.
    bool lastReadable;
    const char* shows;
  } cases[] = {
      {bytesOf(key + good + last), true, "no header"},
      {bytesOf("Windows Registry Editor Version 4.00\n" + key + good + last), true, "a wrong header"},
      {bytesOf(header + key + good + "garbage\n" + last), true, "a line that is no entry"},
      {bytesOf(header + key + good + "\"Num2\"=\"unterminated\n" + last), true, "an unterminated string"},
      {bytesOf(header + key + good + "\"Num2\"=hex:0g\n" + last), true, "a bad hex byte"},
      {bytesOf(header + key + good + "\"Num2\"=hex:100\n" + last), true, "a hex byte of three digits"},
      {bytesOf(header + key + good + "\"Num2\"=dword:123456789\n" + last), true, "a dword of nine digits"},
      {bytesOf(header + key + good + "\"Num2\"=hex(x):00\n" + last), true, "a bad type"},
      {bytesOf(header + key + good + "\"Num2\"=\"x\" trailing\n" + last), true, "text after a string"},
      {bytesOf(header + key + good + "\"Num2\"\n" + last), true, "no '='"},
      {bytesOf(header + key + good + "[HKEY_CURRENT_USER\\Broken\n\"q\"=\"1\"\n" + key + last), true,
       "a broken key line; its values have no key"},
      {bytesOf(header + "\"q\"=\"1\"\n" + key + good + last), true, "a value before any key"},
      {bytesOf(header + "[-HKEY_CURRENT_USER\\X]\n\"q\"=\"1\"\n" + key + good + last), true,
       "a value under a removed key"},
      {bytesOf(header + key + good + "\"Num2\"=\"\xC3\x28\"\n" + last), true, "invalid UTF-8"},
      {bytesOf(header + key + good + last + "\"Num3\"=hex:01,\\\n"), true, "a hex value cut off"},
      {bytesOf(header + key + good + "\"Num1\"=\"1"), false, "a file cut off in a string"},
      {[&] {
         Bytes file = regeditFile(header + key + good + last + "\"Num3\"=\"7\"\n");
         // The last character is a line feed, stored as 0a 00. Dropping its second byte leaves an
         // odd number of bytes, while the text before it is still whole.
         file.pop_back();
         return file;
       }(),
       true, "a UTF-16 file cut off in the middle of a character"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseRegFile(c.file);
    EXPECT_TRUE(parsed.damaged) << c.shows;
    EXPECT_EQ(valueIn(parsed.document, ourKey, u"User1"), (RawValue{typeString, storetest::stringData(u"Вася")}))
        << c.shows;
    EXPECT_EQ(valueIn(parsed.document, ourKey, u"Num1").has_value(), c.lastReadable) << c.shows;
    // A value that fails to parse must be absent altogether, not kept with the bytes read before
    // the error.
    EXPECT_EQ(valueIn(parsed.document, ourKey, u"Num2"), std::nullopt) << c.shows;
    // The value q stands before any key, under a broken key line or under a removed key. It must
    // not slip into the key read before it or the one that follows.
    EXPECT_EQ(valueIn(parsed.document, ourKey, u"q"), std::nullopt) << c.shows;
    // What was read is written cleanly.
    const auto rewritten = parseRegFile(formatRegFile(parsed.document));
    // Damage belongs to the file that was read, not to the document, so formatting the document
    // gives a file that parses without the mark and compares equal.
    EXPECT_FALSE(rewritten.damaged) << c.shows;
    EXPECT_EQ(rewritten.document, parsed.document) << c.shows;
  }
}

}  // namespace

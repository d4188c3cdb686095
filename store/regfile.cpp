// The .reg document model and its writer, which follows regedit's export byte for byte.
#include "store/regfile.h"

#include <algorithm>

#include "text/codec.h"

namespace store::detail {

namespace {

// The registry's own comparison upper-cases a full Unicode table; these are
// the letters of the scripts a name here is likely to use.
char16_t foldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 0x20;
  // U+00F7 is the division sign: taking 0x20 from it would give the multiplication sign, U+00D7,
  // and make two unlike names equal.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1
  // The capital of U+00FF lies outside Latin-1, so the fixed offset can't reach it.
  if (c == 0xFF) return 0x178;
  // U+03C2, the final sigma, has no capital 0x20 below it and stays as it is.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                // Cyrillic а..я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;                // Cyrillic ѐ..џ
  return c;
}

// regedit breaks a hex line once it has reached this many characters.
constexpr std::size_t hexLineLimit = 77;

const char16_t* const hexDigits = u"0123456789abcdef";

void appendHexByte(std::u16string& out, std::uint8_t byte) {
  out.push_back(hexDigits[byte >> 4]);
  out.push_back(hexDigits[byte & 0xF]);
}

// Digits come out lowest first, so each goes in at the front. The loop runs at least once, so 0
// gives "0"; 0x1F with minDigits 8 gives "0000001f". A number longer than minDigits is never cut.
std::u16string hexNumber(std::uint32_t value, int minDigits) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), hexDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), u'0');
  return digits;
}

// With regedit's escapes; a line break or NUL can stand in a name only so.
std::u16string quoted(std::u16string_view text) {
  std::u16string out = u"\"";
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') out.push_back(u'\\');
    if (c == u'\r' || c == u'\n' || c == u'\0') {
      out += c == u'\r' ? u"\\r" : c == u'\n' ? u"\\n" : u"\\0";
      continue;
    }
    out.push_back(c);
  }
  out.push_back(u'"');
  return out;
}

// A REG_SZ regedit writes as "text": its terminating NUL and nothing after,
// and no character that cannot stand on one line inside quotes.
std::optional<std::u16string> plainString(const RawValue& value) {
  // An odd size can't be whole UTF-16 units, and the minimum of 2 bytes keeps back() below from
  // meeting an empty string. Whatever is refused here goes out as hex(1), which keeps its exact
  // bytes.
  if (value.type != typeString || value.data.size() < 2 || value.data.size() % 2 != 0) return std::nullopt;
  std::u16string text = codec::utf16FromBytes(value.data);
  if (text.back() != 0) return std::nullopt;
  text.pop_back();
  // The length is given because the set begins with a NUL, which would otherwise end it at once.
  if (text.find_first_of(std::u16string_view(u"\0\r\n", 3)) != std::u16string::npos) return std::nullopt;
  return text;
}

void appendValue(std::u16string& out, const RegValue& value) {
  // The hex wrapping counts from here, so a long name leaves room for fewer bytes on the first
  // line.
  const std::size_t lineStart = out.size();
  out += value.name.empty() ? std::u16string(u"@") : quoted(value.name);
  out += u'=';
  if (!value.data) {
    out += u'-';
  } else if (auto text = plainString(*value.data)) {
    out += quoted(*text);
  } else if (value.data->type == typeDword && value.data->data.size() == 4) {
    out += u"dword:" + hexNumber(static_cast<std::uint32_t>(fromLittleEndian(value.data->data)), 8);
  } else {
    // The type is written in hex too: typeQword, 11, becomes "hex(b):". A DWORD whose size is not
    // 4 also ends up here, as "hex(4):".
    out += value.data->type == typeBinary ? std::u16string(u"hex:") : u"hex(" + hexNumber(value.data->type, 1) + u"):";
    std::size_t lineLength = out.size() - lineStart;
    const auto& bytes = value.data->data;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      appendHexByte(out, bytes[i]);
      // The last byte takes neither comma nor line break, so no backslash is left without a line
      // to continue it.
      if (i + 1 == bytes.size()) break;
      out += u',';
      lineLength += 3;
      // A continued line starts at 2 for its indent and grows by 3 a byte, so it breaks after 25
      // bytes: 2 + 75 = 77. The backslash comes on top of that.
      if (lineLength >= hexLineLimit) {
        out += u"\\\r\n  ";
        lineLength = 2;
      }
    }
  }
  out += u"\r\n";
}

// Value is const or not to match Section, so reading and changing share one search. Comments are
// passed over and the first match wins.
template <typename Value, typename Section>
Value* findValueIn(Section& section, std::u16string_view name) {
  for (auto& entry : section.entries) {
    if (auto* value = std::get_if<RegValue>(&entry); value && sameRegistryName(value->name, name)) return value;
  }
  return nullptr;
}

}  // namespace

bool sameRegistryName(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, [](char16_t x, char16_t y) { return foldCase(x) == foldCase(y); });
}

const RegSection* findSection(const RegDocument& document, std::u16string_view path) {
  for (const auto& section : document.sections) {
    if (!section.removesKey && sameRegistryName(section.path, path)) return &section;
  }
  return nullptr;
}

const RegValue* findValue(const RegSection& section, std::u16string_view name) {
  return findValueIn<const RegValue>(section, name);
}

// A [-path] section never receives the value; a new section goes at the end, after any removal of
// the same key. Adding one can move the others, so pointers from findSection don't outlast this
// call.
void setValue(RegDocument& document, std::u16string_view path, std::u16string_view name, std::optional<RawValue> data) {
  auto section = std::ranges::find_if(
      document.sections, [&](const RegSection& s) { return !s.removesKey && sameRegistryName(s.path, path); });
  if (section == document.sections.end()) {
    document.sections.push_back(RegSection{std::u16string(path), false, {}});
    section = std::prev(document.sections.end());
  }
  setValue(*section, name, std::move(data));
}

// Empty data doesn't erase the entry: it turns it into a removal line, or adds one.
void setValue(RegSection& section, std::u16string_view name, std::optional<RawValue> data) {
  if (RegValue* value = findValueIn<RegValue>(section, name)) {
    value->data = std::move(data);
  } else {
    section.entries.emplace_back(RegValue{std::u16string(name), std::move(data)});
  }
}

std::vector<std::uint8_t> formatRegFile(const RegDocument& document) {
  std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n";
  for (const auto& comment : document.leadingComments) text += comment + u"\r\n";
  if (!document.leadingComments.empty()) text += u"\r\n";
  for (const auto& section : document.sections) {
    text += section.removesKey ? u"[-" : u"[";
    // The path is written without escapes, as parseSection reads it.
    text += section.path + u"]\r\n";
    for (const auto& entry : section.entries) {
      if (const auto* value = std::get_if<RegValue>(&entry)) {
        appendValue(text, *value);
      } else {
        text += std::get<RegComment>(entry).text + u"\r\n";
      }
    }
    text += u"\r\n";
  }
  // The byte-order mark, U+FEFF with its low byte first.
  std::vector<std::uint8_t> bytes{0xFF, 0xFE};
  const auto body = codec::utf16LeBytes(text);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

}  // namespace store::detail

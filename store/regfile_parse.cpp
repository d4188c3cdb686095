// The .reg parser: reads what regedit writes and what a person writes by hand,
// keeping everything it understands and marking the file damaged otherwise.
#include <algorithm>

#include "store/regfile.h"
#include "text/codec.h"

namespace store::detail {

namespace {

using View = std::u16string_view;

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

View trimLeft(View s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

View trimRight(View s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool startsWithNoCase(View s, View prefix) {
  return s.size() >= prefix.size() && sameRegistryName(s.substr(0, prefix.size()), prefix);
}

// 1 to 8 hex digits and nothing else.
std::optional<std::uint32_t> parseHexNumber(View digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t number = 0;
  for (char16_t c : digits) {
    const int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    number = number << 4 | static_cast<std::uint32_t>(d);
  }
  return number;
}

// A quoted name or string at the start of `s`, with regedit's escapes
// \\, \", \r, \n and \0; any other backslash keeps the character after it.
// `s` is left after the closing quote.
std::optional<std::u16string> parseQuoted(View& s) {
  std::u16string text;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] == u'"') {
      s.remove_prefix(i + 1);
      return text;
    }
    if (s[i] != u'\\') {
      text.push_back(s[i]);
      continue;
    }
    if (++i == s.size()) break;
    switch (s[i]) {
      case u'r':
        text.push_back(u'\r');
        break;
      case u'n':
        text.push_back(u'\n');
        break;
      case u'0':
        text.push_back(u'\0');
        break;
      default:
        text.push_back(s[i]);
    }
  }
  return std::nullopt;
}

// Comma-separated bytes of one or two hex digits; a comma may end the list.
std::optional<std::vector<std::uint8_t>> parseHexBytes(View list) {
  std::vector<std::uint8_t> bytes;
  if (trimRight(trimLeft(list)).empty()) return bytes;
  while (true) {
    const std::size_t comma = list.find(u',');
    const View token = trimRight(trimLeft(list.substr(0, comma)));
    if (token.empty() && comma == View::npos && !bytes.empty()) return bytes;  // trailing comma
    if (token.size() > 2) return std::nullopt;
    const auto number = parseHexNumber(token);
    if (!number) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*number));
    if (comma == View::npos) return bytes;
    list.remove_prefix(comma + 1);
  }
}

// One line of the file; a line that is not valid text cannot be read.
struct Line {
  std::u16string text;
  bool readable = true;
};

template <typename Char>
std::vector<std::basic_string_view<Char>> splitLines(std::basic_string_view<Char> text) {
  std::vector<std::basic_string_view<Char>> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class Parser {
 public:
  Parser(std::vector<Line> lines, bool damaged, bool codePageFile)
      : lines_(std::move(lines)), codePageFile_(codePageFile) {
    result_.damaged = damaged;
  }

  ParsedRegFile run() {
    std::size_t next = 0;
    if (!lines_.empty()) {
      const View header = trimRight(lines_[0].text);
      if (header == u"Windows Registry Editor Version 5.00") {
        next = 1;
      } else if (header == u"REGEDIT4") {
        ansiStrings_ = true;
        next = 1;
      }
    }
    if (next == 0) result_.damaged = true;  // no header: read what follows anyway
    for (line_ = next; line_ < lines_.size(); ++line_) {
      if (!lines_[line_].readable || !parseLine(trimLeft(lines_[line_].text))) result_.damaged = true;
    }
    return std::move(result_);
  }

 private:
  bool parseLine(View line) {
    if (trimRight(line).empty()) return true;
    if (line.front() == u';') return addComment(line);
    if (line.front() == u'[') return parseSection(trimRight(line));
    if (line.front() == u'"' || line.front() == u'@') return parseValue(line);
    return false;
  }

  bool addComment(View line) {
    auto& document = result_.document;
    if (current_) {
      document.sections[*current_].entries.emplace_back(RegComment{std::u16string(line)});
    } else if (document.sections.empty() && !lostSection_) {
      document.leadingComments.emplace_back(line);
    }
    return true;
  }

  bool parseSection(View line) {
    current_.reset();
    lostSection_ = true;
    if (line.back() != u']') return false;
    View path = line.substr(1, line.size() - 2);
    const bool removesKey = !path.empty() && path.front() == u'-';
    if (removesKey) path.remove_prefix(1);
    if (path.empty()) return false;
    auto& sections = result_.document.sections;
    // A key named twice is one key, as an import would make it.
    const auto same = std::ranges::find_if(
        sections, [&](const RegSection& s) { return s.removesKey == removesKey && sameRegistryName(s.path, path); });
    current_ = static_cast<std::size_t>(same - sections.begin());
    if (same == sections.end()) sections.push_back(RegSection{std::u16string(path), removesKey, {}});
    lostSection_ = false;
    return true;
  }

  bool parseValue(View line) {
    std::u16string name;
    if (line.front() == u'@') {
      line.remove_prefix(1);
    } else if (auto quotedName = parseQuoted(line)) {
      name = std::move(*quotedName);
    } else {
      return false;
    }
    line = trimLeft(line);
    if (line.empty() || line.front() != u'=') return false;
    line = trimLeft(line.substr(1));
    std::optional<RawValue> data;
    if (!line.empty() && line.front() == u'"') {
      auto text = parseQuoted(line);
      if (!text || !trimRight(line).empty()) return false;
      text->push_back(0);
      data = RawValue{typeString, codec::utf16LeBytes(*text)};
    } else if (trimRight(line) == u"-") {
      // removal of the value: kept as it is
    } else if (startsWithNoCase(line, u"dword:")) {
      const auto number = parseHexNumber(trimRight(line.substr(6)));
      if (!number) return false;
      data = RawValue{typeDword, littleEndianBytes(*number, 4)};
    } else if (startsWithNoCase(line, u"hex")) {
      auto hex = parseHexValue(line.substr(3));
      if (!hex) return false;
      data = std::move(*hex);
    } else {
      return false;
    }
    if (!current_ || result_.document.sections[*current_].removesKey) return false;
    setValue(result_.document.sections[*current_], name, std::move(data));
    return true;
  }

  // After "hex": ":" or "(type):", then the bytes, continued over the
  // following lines while a line ends with a backslash.
  std::optional<RawValue> parseHexValue(View rest) {
    RawValue value{typeBinary, {}};
    if (!rest.empty() && rest.front() == u'(') {
      const std::size_t close = rest.find(u')');
      if (close == View::npos) return std::nullopt;
      const auto type = parseHexNumber(rest.substr(1, close - 1));
      if (!type) return std::nullopt;
      value.type = *type;
      rest.remove_prefix(close + 1);
    }
    if (rest.empty() || rest.front() != u':') return std::nullopt;
    std::u16string list(rest.substr(1));
    while (true) {
      const View trimmed = trimRight(list);
      if (trimmed.empty() || trimmed.back() != u'\\') break;
      list.resize(trimmed.size() - 1);
      if (++line_ == lines_.size() || !lines_[line_].readable) return std::nullopt;  // cut off in mid-value
      list += trimLeft(lines_[line_].text);
    }
    auto bytes = parseHexBytes(list);
    if (!bytes) return std::nullopt;
    value.data = std::move(*bytes);
    if (ansiStrings_ && (value.type == typeString || value.type == typeExpandString || value.type == typeMultiString)) {
      // REGEDIT4 keeps string data as 8-bit text, in the file's code page;
      // the registry keeps UTF-16.
      std::string text(value.data.begin(), value.data.end());
      if (codePageFile_ || !codec::isValidUtf8(text)) text = codec::cp1251ToUtf8(text);
      value.data = codec::utf16LeBytes(codec::utf8ToUtf16(text));
    }
    return value;
  }

  std::vector<Line> lines_;
  std::size_t line_ = 0;
  bool ansiStrings_ = false;            // a REGEDIT4 file
  bool codePageFile_;                   // decoded as Windows-1251
  std::optional<std::size_t> current_;  // the section values go to
  bool lostSection_ = false;            // the last section header could not be read
  ParsedRegFile result_;
};

}  // namespace

ParsedRegFile parseRegFile(std::span<const std::uint8_t> bytes) {
  std::vector<Line> lines;
  bool damaged = false;
  bool codePage = false;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    const std::u16string text = codec::utf16FromBytes(bytes.subspan(2));
    for (View line : splitLines(View(text))) lines.push_back({std::u16string(line)});
    damaged = bytes.size() % 2 != 0;  // cut off in the middle of a character
  } else {
    const bool utf8Mark = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    if (utf8Mark) bytes = bytes.subspan(3);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // regedit writes REGEDIT4 in the ANSI code page; a person writes UTF-8.
    codePage = !utf8Mark && text.starts_with("REGEDIT4") && !codec::isValidUtf8(text);
    // Split before decoding, so that a bad sequence costs only its own line.
    for (std::string_view line : splitLines(text)) {
      if (codePage) {
        lines.push_back({codec::utf8ToUtf16(codec::cp1251ToUtf8(line))});
        continue;
      }
      bool valid = true;
      std::u16string decoded = codec::utf8ToUtf16(line, &valid);
      lines.push_back({std::move(decoded), valid});
    }
  }
  return Parser(std::move(lines), damaged, codePage).run();
}

}  // namespace store::detail

// Parsing and lookup of profile files, and the profile's integer rule.
#include "lang/profile.h"

#include <array>
#include <fstream>
#include <optional>
#include <system_error>

#include "lang/decode.h"

namespace lang {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The order matters: blanks go first, so that the end mark and the quotes stand at the very ends,
// and nothing is trimmed after the quotes come off. Blanks inside quotes therefore survive: `" a
// "` keeps its two spaces.
std::string_view cleanValue(std::string_view raw) {
  std::string_view value = trimBlanks(raw);
  // The end-of-file mark of old editors, which the Windows functions drop.
  if (value.ends_with('\x1A')) value = trimBlanks(value.substr(0, value.size() - 1));
  // The size check keeps a value that is a single quote from counting as both the opening and the
  // closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return firstCharacters(value, MaxValueCharacters);
}

// Splits text into lines at CR, LF and CRLF and hands each to `take`.
template <typename Take>
void forEachLine(std::string_view text, Take take) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    take(text.substr(pos, end - pos));
    // Takes care of a last line without a line end. A text that does end in one leaves the loop by
    // its condition, with no extra empty line.
    if (end == text.size()) return;
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::int32_t hexValue(std::string_view digits) {
  // Eight digits fill the 32 bits exactly, so the shifts below never push a digit out.
  if (digits.empty() || digits.size() > 8) return 0;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int d = hexDigit(c);
    if (d < 0) return 0;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(value);  // 0x80000000 and up wrap to negative
}

std::int32_t decimalValue(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return 0;
  // The digits are gathered without their sign, so the negative limit is one larger: "-2147483648"
  // is accepted, "2147483648" gives 0.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Checking after every digit keeps the 64-bit value from overflowing, however long the text
    // is.
    if (value > limit) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

Profile Profile::parse(std::string_view fileBytes) {
  const std::string text = decodeProfileText(fileBytes);
  Profile profile;
  std::optional<std::string> section;  // folded name; none before the first header
  forEachLine(text, [&](std::string_view line) {
    // The cut at NUL comes before the trim, so blanks just before the NUL are dropped too.
    line = trimBlanks(line.substr(0, line.find('\0')));
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '[') {
      const std::size_t close = line.rfind(']');
      if (close != std::string_view::npos) {
        const std::string_view name = trimBlanks(line.substr(1, close - 1));
        // An empty name ends the current section, so keys after "[]" are dropped and don't join
        // the section above.
        section = name.empty() ? std::nullopt : std::optional(foldCase(name));
        return;
      }
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !section) return;
    const std::string_view key = trimBlanks(line.substr(0, equals));
    if (key.empty()) return;
    // The section is created only here, once a key is certain. A header alone thus leaves no
    // entry, and hasSection() can go by the map alone.
    Section& keys = profile.sections_[*section];
    // try_emplace leaves an existing value alone, and the name is listed only on insertion:
    // "Key=1" followed by "KEY=2" keeps the value 1 and the one name "Key". This holds across
    // repeated headers as well.
    if (keys.values.try_emplace(foldCase(key), cleanValue(line.substr(equals + 1))).second) {
      keys.names.emplace_back(key);
    }
  });
  return profile;
}

Profile Profile::load(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return {};
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > MaxProfileBytes) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string bytes;
  std::array<char, 65536> chunk;
  // The last read usually comes up short and fails although it delivered bytes; gcount() lets
  // those in. The next read delivers none, which ends the loop.
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > MaxProfileBytes) return {};  // grew while being read
  }
  // Reaching the end of the file also sets the fail bit, so only bad() tells a real read error
  // from a normal finish.
  if (in.bad()) return {};
  return parse(bytes);
}

bool Profile::hasSection(std::string_view section) const {
  return !section.empty() && sections_.contains(foldCase(section));
}

std::string Profile::readString(std::string_view section, std::string_view key, std::string_view fallback) const {
  if (section.empty() || key.empty()) return std::string(fallback);
  const auto keys = sections_.find(foldCase(section));
  if (keys == sections_.end()) return std::string(fallback);
  const auto value = keys->second.values.find(foldCase(key));
  // A key present with an empty value returns the empty text, not the fallback.
  return value == keys->second.values.end() ? std::string(fallback) : value->second;
}

std::vector<std::string> Profile::keyNames(std::string_view section) const {
  if (section.empty()) return {};
  const auto keys = sections_.find(foldCase(section));
  return keys == sections_.end() ? std::vector<std::string>{} : keys->second.names;
}

std::int32_t profileInt(std::string_view value) {
  while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
  // A sign is not accepted before a prefix: "-0x10" goes to decimalValue(), which stops at the 'x'
  // and gives 0.
  if (value.starts_with("0x") || value.starts_with("0X")) return hexValue(value.substr(2));
  if (value.starts_with('$') || value.starts_with('x') || value.starts_with('X')) return hexValue(value.substr(1));
  return decimalValue(value);
}

}  // namespace lang

// libFuzzer target: arbitrary bytes as a language file, through the reader,
// the language list and the loader of every window.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lang/decode.h"
#include "lang/language.h"

namespace {

// Every text the reader hands out is valid UTF-8: decoding it as UTF-8 gives it back unchanged.
void checkText(std::string_view s) {
  if (lang::decodeProfileText("\xEF\xBB\xBF" + std::string(s)) != s) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const lang::Profile profile = lang::Profile::parse(bytes);

  const auto rows = lang::languageList(profile);
  if (rows.size() > static_cast<std::size_t>(lang::MaxListedLanguages)) __builtin_trap();
  for (const auto& row : rows) {
    checkText(row.section);
    checkText(row.name);
  }

  const std::span<const lang::KeyBinding> tables[] = {lang::MainKeys,    lang::AboutKeys,   lang::InputKeys,
                                                      lang::OptionsKeys, lang::RecordsKeys, lang::LicenseKeys};
  for (int number = -1; number <= 3; ++number) {
    for (const auto table : tables) {
      std::size_t handed = 0;
      const bool found =
          lang::applyLanguage(profile, number, table, [&](std::string_view target, const std::string& value) {
            if (target != table[handed].target) __builtin_trap();
            checkText(value);
            if (lang::countCharacters(value) > lang::MaxValueCharacters + table[handed].suffix.size()) __builtin_trap();
            ++handed;
          });
      if (handed != (found ? table.size() : 0)) __builtin_trap();
    }
  }

  // Names taken from the input itself: the first line as a section, the second as a key.
  const std::string text = lang::decodeProfileText(bytes);
  checkText(text);
  const std::size_t firstEnd = std::min(text.find('\n'), text.size());
  const std::string_view first = std::string_view(text).substr(0, firstEnd);
  const std::string_view second = std::string_view(text).substr(std::min(firstEnd + 1, text.size()), 64);
  checkText(profile.readString(first, second, ""));
  for (const std::string& key : profile.keyNames(first)) checkText(profile.readString(first, key, "x"));
  (void)profile.hasSection(second);
  (void)lang::profileInt(bytes);
  return 0;
}

// Applying a language to a window, listing the languages, finding the file.
#include "lang/language.h"

#include <algorithm>
#include <system_error>

namespace lang {
namespace {

// Finds a language in two steps: an index section maps its number to a section name, and that
// section holds its texts and locale. The overloads that take a path check that the file is there,
// load a Profile and leave the work to their Profile counterparts.
bool fileIsThere(const std::filesystem::path& file) {
  // With an error code given, exists does not throw when the query fails but returns false, so the
  // file counts as absent.
  std::error_code error;
  return std::filesystem::exists(file, error);
}

}  // namespace

bool applyLanguage(const Profile& profile, int number, std::span<const KeyBinding> table, const Setter& set) {
  const std::string section = profile.readString("languages", std::to_string(number), "");
  if (!profile.hasSection(section)) return false;
  for (const KeyBinding& binding : table) {
    std::string value = profile.readString(section, binding.key, binding.fallback);
    value += binding.suffix;
    set(binding.target, value);
  }
  return true;
}

bool applyLanguage(const std::filesystem::path& file, int number, std::span<const KeyBinding> table,
                   const Setter& set) {
  if (!fileIsThere(file)) return false;
  // The temporary Profile lives until the call has returned, so the reference stays valid while
  // the setters run.
  return applyLanguage(Profile::load(file), number, table, set);
}

std::string languageLocale(const Profile& profile, int number) {
  const std::string section = profile.readString("languages", std::to_string(number), "");
  return profile.hasSection(section) ? profile.readString(section, LocaleKey, "") : std::string();
}

std::string languageLocale(const std::filesystem::path& file, int number) {
  if (!fileIsThere(file)) return {};
  return languageLocale(Profile::load(file), number);
}

std::vector<LanguageRow> languageList(const Profile& profile) {
  // A claimed count of 5000 is cut to 1000; zero or a negative count never enters the loop and
  // leaves the list empty.
  const int count = std::min(profileInt(profile.readString("LANGUAGES", "num", "")), MaxListedLanguages);
  std::vector<LanguageRow> rows;
  for (int n = 1; n <= count; ++n) {
    std::string section = profile.readString("Languages", std::to_string(n), "");
    std::string name = profile.readString(section, "name", UnnamedLanguage);
    // The section name is moved only now, after the lookup of the language's name has used it.
    rows.push_back({std::move(section), std::move(name)});
  }
  return rows;
}

std::vector<LanguageRow> languageList(const std::filesystem::path& file) {
  if (!fileIsThere(file)) return {};
  return languageList(Profile::load(file));
}

std::filesystem::path findLanguageFile(const std::filesystem::path& exeDir) {
  std::filesystem::path beside = exeDir / LanguageFileName;
  if (fileIsThere(beside)) return beside;
  // For an exeDir of /usr/bin this gives /usr/bin/../share/kvadron, in the share folder next to
  // bin.
  std::filesystem::path installed = exeDir / ".." / "share" / "kvadron" / LanguageFileName;
  if (fileIsThere(installed)) return installed;
  return beside;
}

}  // namespace lang

// Benchmarks of the language loader on the shipped languages.ini beside the program.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "lang/language.h"

namespace {

// The build puts languages.ini beside every program; find this one's folder.
std::filesystem::path shippedFile() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return lang::findLanguageFile(error ? std::filesystem::current_path() : exe.parent_path());
}

// What a main window start-up does: open the file, read the English section,
// hand its twelve texts to the controls.
void BM_ApplyMainWindow(benchmark::State& state) {
  const std::filesystem::path file = shippedFile();
  std::array<std::string, lang::MainKeys.size()> controls;
  for (auto _ : state) {
    std::size_t i = 0;
    const bool found = lang::applyLanguage(file, 2, lang::MainKeys,
                                           [&](std::string_view, const std::string& value) { controls[i++] = value; });
    if (!found) {
      state.SkipWithError("the shipped languages.ini is not beside the benchmark");
      break;
    }
    benchmark::DoNotOptimize(controls);
  }
}
BENCHMARK(BM_ApplyMainWindow)->Unit(benchmark::kMicrosecond);

// What the Options window does when it opens: list every language.
void BM_LanguageList(benchmark::State& state) {
  const std::filesystem::path file = shippedFile();
  for (auto _ : state) {
    auto rows = lang::languageList(file);
    if (rows.empty()) {
      state.SkipWithError("the shipped languages.ini is not beside the benchmark");
      break;
    }
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_LanguageList)->Unit(benchmark::kMicrosecond);

}  // namespace

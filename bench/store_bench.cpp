// Benchmarks of loading and saving the whole key (23 values) with the .reg file in a temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "store/registry.h"

namespace {

const std::string keyPath = "SOFTWARE\\Norvane\\Квадрон v3.0";

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("kvadron-store-bench-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::filesystem::path file() const { return path_ / "Norvane" / "kvadron.reg"; }

 private:
  std::filesystem::path path_;
};

// What the main window writes when it closes; `round` changes every value.
void saveKey(const std::filesystem::path& file, int round) {
  store::RegistryKey key(keyPath, file);
  for (int n = 1; n <= 10; ++n) {
    key.writeString("User" + std::to_string(n), "Игрок " + std::to_string(n + round));
    key.writeString("Num" + std::to_string(n), std::to_string(100 * n + round));
  }
  key.writeBinaryDouble("TrueColor", 255 + round);
  key.writeBinaryDouble("FalseColor", -2147483640.0 + round);
  key.writeDword("LngNum", static_cast<std::uint32_t>(1 + round));
  key.commit();
}

void BM_LoadWholeKey(benchmark::State& state) {
  const TempFolder folder;
  saveKey(folder.file(), 0);
  for (auto _ : state) {
    const store::RegistryKey key(keyPath, folder.file());
    for (int n = 1; n <= 10; ++n) {
      benchmark::DoNotOptimize(key.readString("User" + std::to_string(n)));
      benchmark::DoNotOptimize(key.readString("Num" + std::to_string(n)));
    }
    benchmark::DoNotOptimize(key.readBinaryDouble("TrueColor"));
    benchmark::DoNotOptimize(key.readBinaryDouble("FalseColor"));
    benchmark::DoNotOptimize(key.readDword("LngNum"));
  }
}
BENCHMARK(BM_LoadWholeKey)->Unit(benchmark::kMicrosecond);

// Every value changed: one atomic replacement of the file, flushed to disk.
void BM_SaveWholeKeyChanged(benchmark::State& state) {
  const TempFolder folder;
  int round = 0;
  for (auto _ : state) saveKey(folder.file(), ++round);
}
BENCHMARK(BM_SaveWholeKeyChanged)->Unit(benchmark::kMillisecond);

// The usual close: nothing changed since the start, so nothing is written.
void BM_SaveWholeKeyUnchanged(benchmark::State& state) {
  const TempFolder folder;
  saveKey(folder.file(), 0);
  for (auto _ : state) saveKey(folder.file(), 0);
}
BENCHMARK(BM_SaveWholeKeyUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

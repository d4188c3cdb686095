// The main window on the offscreen platform: one shuffle (NewGame), hidden
// as at start-up and shown, and applying a language from the shipped file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/ufrmMain.h"

namespace {

std::unique_ptr<TfrmMain> makeWindow(const QTemporaryDir& dir, const QString& languageFile = {}) {
  MainSettings settings;
  settings.registryFile = (dir.path() + QStringLiteral("/kvadron.reg")).toStdString();
  settings.languageFile =
      (languageFile.isEmpty() ? dir.path() + QStringLiteral("/languages.ini") : languageFile).toStdString();
  // The window's own work: no search of the help in the background.
  settings.help = false;
  return std::make_unique<TfrmMain>(settings);
}

void NewGameHidden(benchmark::State& state) {
  QTemporaryDir dir;
  auto window = makeWindow(dir);
  for (auto _ : state) window->NewGame();
}
BENCHMARK(NewGameHidden)->Unit(benchmark::kMillisecond);

void NewGameShown(benchmark::State& state) {
  QTemporaryDir dir;
  auto window = makeWindow(dir);
  window->show();
  QApplication::processEvents();
  for (auto _ : state) window->NewGame();
}
BENCHMARK(NewGameShown)->Unit(benchmark::kMillisecond);

// From opening the file to the last caption set; English and Russian in
// turn, so every pass changes every text.
void ApplyLanguage(benchmark::State& state) {
  QTemporaryDir dir;
  auto window = makeWindow(dir, QCoreApplication::applicationDirPath() + QStringLiteral("/languages.ini"));
  int number = 1;
  for (auto _ : state) {
    number = 3 - number;
    window->ApplyLanguage(number);
  }
}
BENCHMARK(ApplyLanguage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

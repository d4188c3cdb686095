// One shuffle (NewGame) of the main window, hidden as at start-up and shown,
// on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ufrmMain.h"

namespace {

// Both paths point into the caller's temporary folder, so the callers declare `dir` before the
// window: locals die in reverse order, and the folder outlasts the window.
std::unique_ptr<TfrmMain> makeWindow(const QTemporaryDir& dir) {
  MainSettings settings;
  settings.registryFile = (dir.path() + QStringLiteral("/kvadron.reg")).toStdString();
  settings.languageFile = (dir.path() + QStringLiteral("/languages.ini")).toStdString();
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
  // Delivers the events the first show has queued, so that handling them falls outside the timed
  // loop.
  QApplication::processEvents();
  for (auto _ : state) window->NewGame();
}
BENCHMARK(NewGameShown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede the QApplication constructor, which picks the platform plugin. A value already
  // set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

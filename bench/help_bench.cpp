// The help while it searches, on the offscreen platform: F2 on a board that
// needs a long search, reached by play (the game's first board searched
// already): the time until the status bar says anything, and the processor
// time the program uses once the player slides a tile instead of waiting.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <ctime>

#include "app/help.h"
#include "app/ufrmMain.h"

namespace {

QTemporaryDir* cache = nullptr;  // the solver's tables, built once for the run

// One of the boards that need 80 slides, the most any board needs; tile 12
// is beside the empty cell.
constexpr int eighty[16] = {16, 12, 9, 13, 15, 11, 10, 14, 3, 7, 5, 6, 4, 8, 2, 1};

double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <class Done>
bool waitFor(Done done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

void pressF2(TfrmMain& window) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QCoreApplication::sendEvent(window.windowHandle(), &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
  QCoreApplication::sendEvent(window.windowHandle(), &release);
}

struct Game {
  QTemporaryDir dir;
  std::unique_ptr<TfrmMain> window;
  Game() {
    MainSettings settings;
    settings.registryFile = (dir.path() + QStringLiteral("/kvadron.reg")).toStdString();
    settings.languageFile = (dir.path() + QStringLiteral("/languages.ini")).toStdString();
    settings.solverCache = cache->path().toStdString();
    window = std::make_unique<TfrmMain>(settings);
    window->show();
  }
  // A new game, its first board searched, played on to the eighty-move board.
  bool onEighty() {
    window->NewGame();
    if (!waitFor([&] { return window->help().shortest().has_value(); }, 120000)) return false;
    for (int i = 0; i < 16; ++i) window->tile(eighty[i])->move(8 + TileStep * (i % 4), 8 + TileStep * (i / 4));
    window->StatusBar1->clearMessage();
    return true;
  }
};

// From F2 to the first message in the status bar.
void HintOnALongSearch(benchmark::State& state) {
  Game game;
  int searching = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!game.onEighty()) state.SkipWithError("no search");
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    pressF2(*game.window);
    waitFor([&] { return !game.window->StatusBar1->currentMessage().isEmpty(); }, 60000);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    searching += game.window->StatusBar1->currentMessage() == QStringLiteral("Ищу кратчайшее решение…");
  }
  state.counters["said_searching"] = double(searching) / double(state.iterations());
}
BENCHMARK(HintOnALongSearch)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// F2, and a slide half a second later, before any answer: the processor
// time the program uses in the two seconds after the slide.
void SlideDuringALongSearch(benchmark::State& state) {
  Game game;
  double burnt = 0;
  for (auto _ : state) {
    if (!game.onEighty()) state.SkipWithError("no search");
    pressF2(*game.window);
    waitFor([] { return false; }, 500);
    game.window->Panel1Click(game.window->tile(12));
    const double before = processorSeconds();
    waitFor([] { return false; }, 2000);
    burnt += processorSeconds() - before;
  }
  state.counters["cpu_ms_in_2s_after_slide"] = burnt * 1000 / double(state.iterations());
}
BENCHMARK(SlideDuringALongSearch)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QTemporaryDir tables;
  cache = &tables;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Start-up, peak memory and idle CPU of the real program against an empty
// Qt window, in an X server (DISPLAY): from exec until the window is mapped.
// Usage: bench_startup <program> <empty window> [benchmark flags]
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string program, emptyWindow;
xcb_connection_t* x = nullptr;  // one connection for the whole run

struct Launched {
  pid_t pid = -1;
  xcb_window_t window = 0;
  double secondsToMap = 0;
};

// The process that owns an X window, as its _NET_WM_PID says; -1 if unknown.
pid_t ownerOf(xcb_window_t window) {
  // Looked up on the first call, then kept: an atom's number doesn't change while the server runs.
  // The length passed leaves out the name's terminating zero.
  static const xcb_atom_t netWmPid = [] {
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
  }();
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(x, xcb_get_property(x, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  pid_t pid = -1;
  // One 32-bit value is 4 bytes. A window without the property gives length 0 and a failed request
  // gives no reply; both leave -1, which matches no child's pid.
  if (reply && xcb_get_property_value_length(reply) == 4)
    pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
  free(reply);
  return pid;
}

// Starts `path` and waits until it maps a top-level window of its own.
Launched launchAndWaitForMap(const std::string& path) {
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Asks for map events of the root's children before the fork; a program that mapped its window
  // before this request took effect would go unnoticed.
  xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x);
  Launched run;
  const auto start = std::chrono::steady_clock::now();
  run.pid = fork();
  if (run.pid == 0) {
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
    xcb_window_t mapped = XCB_NONE;
    // The top bit only marks events sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
      mapped = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
    free(event);
    // Windows of other processes are passed over. The owner query is a round trip to the server
    // and counts in secondsToMap.
    if (mapped != XCB_NONE && ownerOf(mapped) == run.pid) {
      run.window = mapped;
      break;
    }
  }
  run.secondsToMap = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

long statusKiB(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The program's name stands in parentheses and may itself hold spaces or parentheses, so
  // counting starts two characters after the last ')', at the state field.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state ... cmajflt
  long utime = 0, stime = 0;
  fields >> utime >> stime;
  // The two counts are in clock ticks: at 100 ticks per second, 150 ticks are 1.5 s.
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void stop(const Launched& run) {
  // SIGKILL cannot be caught, so the program runs no closing code; waitpid then reaps it, leaving
  // no zombie behind.
  kill(run.pid, SIGKILL);
  waitpid(run.pid, nullptr, 0);
}

void StartUp(benchmark::State& state, const std::string* path) {
  long peak = 0;
  for (auto _ : state) {
    const Launched run = launchAndWaitForMap(*path);
    // Registered with UseManualTime, so this value is the reported time and the settling wait
    // below stays out of it.
    state.SetIterationTime(run.secondsToMap);
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // settled
    // Read while the process still lives; the counter keeps the highest peak of all iterations.
    peak = std::max(peak, statusKiB(run.pid, "VmHWM"));
    stop(run);
    state.ResumeTiming();
  }
  state.counters["peak_rss_KiB"] = double(peak);
}

// The window's contents as the server holds them, hashed (FNV-1a).
std::uint64_t contentsHash(xcb_window_t window, std::uint16_t width, std::uint16_t height) {
  xcb_get_image_reply_t* image =
      xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
  std::uint64_t hash = 14695981039346656037ull;
  if (image) {
    const std::uint8_t* bytes = xcb_get_image_data(image);
    for (int i = 0, n = xcb_get_image_data_length(image); i < n; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  }
  free(image);
  return hash;
}

// Seconds from exec until the window first shows the contents it settles
// on: polled from the map for 1.5 s, every half millisecond or so, the
// first of the polls from which on they no longer change.
double secondsToFirstCompleteFrame(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  const Launched run = launchAndWaitForMap(path);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, run.window), nullptr);
  const std::uint16_t width = geometry ? geometry->width : 1, height = geometry ? geometry->height : 1;
  free(geometry);
  std::vector<std::pair<double, std::uint64_t>> polls;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < end) {
    const std::uint64_t hash = contentsHash(run.window, width, height);
    polls.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), hash);
    // Leaves the server to the program between polls.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  stop(run);
  std::size_t first = polls.size() - 1;
  while (first > 0 && polls[first - 1].second == polls.back().second) --first;
  return polls[first].first;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The first complete frame of the program and of the empty window, started
// in turn, so that the machine's load falls on both alike.
void FirstCompleteFrame(benchmark::State& state) {
  std::vector<double> game, empty;
  for (auto _ : state) {
    for (int i = 0; i < 14; ++i) {
      game.push_back(secondsToFirstCompleteFrame(program));
      empty.push_back(secondsToFirstCompleteFrame(emptyWindow));
    }
  }
  state.counters["kvadron_ms"] = median(game) * 1000;
  state.counters["empty_window_ms"] = median(empty) * 1000;
  state.counters["ratio"] = median(game) / median(empty);
}

// CPU the program uses in 3 s of idling with the pointer resting over it.
void IdleCpu(benchmark::State& state, const std::string* path) {
  double used = 0;
  for (auto _ : state) {
    const Launched run = launchAndWaitForMap(*path);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    xcb_warp_pointer(x, XCB_NONE, run.window, 0, 0, 0, 0, 120, 150);
    xcb_flush(x);
    // Lets the response to the pointer's arrival pass before the first CPU reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double before = cpuSeconds(run.pid);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    used = cpuSeconds(run.pid) - before;
    stop(run);
  }
  state.counters["cpu_ms_in_3s"] = used * 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || !std::getenv("DISPLAY")) {
    std::fprintf(stderr, "usage: DISPLAY=:n %s <program> <empty window> [benchmark flags]\n", argv[0]);
    return 2;
  }
  x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "cannot connect to the X server\n");
    return 1;
  }
  program = argv[1];
  emptyWindow = argv[2];
  benchmark::RegisterBenchmark("StartUp/kvadron", StartUp, &program)
      ->UseManualTime()
      ->Iterations(10)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StartUp/empty_window", StartUp, &emptyWindow)
      ->UseManualTime()
      ->Iterations(10)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FirstCompleteFrame", FirstCompleteFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IdleCpu/kvadron", IdleCpu, &program)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IdleCpu/empty_window", IdleCpu, &emptyWindow)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  argc -= 2;
  argv += 2;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  xcb_disconnect(x);
  return 0;
}

// Ends saves into the Windows registry hard and counts what the next start
// finds: the old records table whole, the new one whole, or a mixture.
// tools/test-windows.sh runs it under Wine. It starts itself again as the
// saving child, which saves table 1 over table 0 through the store, as the
// game's close does, and is ended by TerminateProcess: by this program at a
// random moment of the save, or by itself right after the save's first write.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "store/journal.h"
#include "store/registry.h"
#include "tests/crash_tables.h"

namespace {

using store::detail::RawValue;

// The exit code of a child ended by TerminateProcess.
constexpr UINT endedHard = 77;

std::wstring wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }
std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// A key of this run beside the tests' own, never the player's.
struct RunKey {
  std::wstring root;
  std::string path;  // UTF-8, as the store takes it
  std::wstring widePath;

  explicit RunKey(const std::string& run)
      : root(L"Software\\Norvane\\kvadron-tests\\crash-" + wide(run)),
        path("Software\\Norvane\\kvadron-tests\\crash-" + run + "\\Квадрон v3.0"),
        widePath(wide(codec::utf8ToUtf16(path))) {}
};

long long now(const LARGE_INTEGER& frequency, long long unitsPerSecond) {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart * unitsPerSecond / frequency.QuadPart;
}

// --- The saving child --------------------------------------------------------

// What the parent and the child share while a child saves.
struct Signal {
  LONG started;    // set by the child as it begins to save
  LONG journalAt;  // the "time" child: microseconds from the start to its journal stored
  LONG length;     // the "time" child: microseconds the whole save took
};

// How the child is ended: "random" (by the parent, once `started` is set in
// the shared memory named `signal`), "first-write" (by itself), or "time"
// (not at all: it says in the shared memory how long its save took).
int saveChild(const RunKey& key, const std::string& how, const std::wstring& signalName) {
  volatile Signal* signal = nullptr;
  if (how != "first-write") {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, signalName.c_str());
    if (mapping == nullptr) return 2;
    signal = static_cast<volatile Signal*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Signal)));
    if (signal == nullptr) return 2;
  }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const long long start = now(frequency, 1'000'000);
  store::RegFileOptions options{{}, {}};
  if (how == "first-write") {
    options.beforeReplace = [] {
      TerminateProcess(GetCurrentProcess(), endedHard);
      return false;
    };
  } else if (how == "time") {
    options.beforeReplace = [&] {
      signal->journalAt = static_cast<LONG>(now(frequency, 1'000'000) - start);
      return true;
    };
  }
  if (how == "random") InterlockedExchange(&signal->started, 1);
  {
    store::RegistryKey registry(key.path, options);
    crashtest::writeTable(registry, 1);
    registry.commit();
  }
  if (how == "time") {
    signal->length = static_cast<LONG>(now(frequency, 1'000'000) - start);
    return 0;
  }
  if (how == "random") Sleep(INFINITE);  // the parent ends it
  return 3;                              // the first write did not end it
}

// --- The parent ----------------------------------------------------------------

std::optional<RawValue> readRaw(HKEY key, std::u16string_view name) {
  DWORD type = 0, size = 0;
  const std::wstring wideName = wide(name);
  if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  RawValue value{type, std::vector<std::uint8_t>(size)};
  if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, value.data.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  value.data.resize(size);
  return value;
}

// What a kill left, and what the start after it found.
struct Seen {
  bool journalLeft = false;  // the kill cut the save after its first write
  int valuesNew = 0;         // of the 23, before the start completed the save
  int table = -1;            // what the start read: 0 old, 1 new, -1 a mixture
  bool valuesAlone = false;  // after the start: the 23 values with their types, and nothing else
};

Seen look(const RunKey& key) {
  Seen seen;
  const auto newTable = crashtest::rawTable(1), oldTable = crashtest::rawTable(0);
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.widePath.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return seen;
  seen.journalLeft = readRaw(raw, store::detail::journalName).has_value();
  for (const auto& [name, value] : newTable) seen.valuesNew += readRaw(raw, name) == value;
  // The next start of the game.
  seen.table = crashtest::tableIn(store::RegistryKey(key.path));
  DWORD values = 0;
  seen.valuesAlone = RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                      nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                     values == 23;
  for (std::size_t i = 0; i < oldTable.size(); ++i) {
    const auto value = readRaw(raw, oldTable[i].first);
    seen.valuesAlone = seen.valuesAlone && value && value->type == oldTable[i].second.type;
  }
  RegCloseKey(raw);
  return seen;
}

// The old table, stored whole.
bool seedOldTable(const RunKey& key) {
  RegDeleteTreeW(HKEY_CURRENT_USER, key.root.c_str());
  store::RegistryKey registry(key.path);
  crashtest::writeTable(registry, 0);
  registry.commit();
  return crashtest::tableIn(store::RegistryKey(key.path)) == 0;
}

class Child {
 public:
  Child(const std::wstring& exe, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_))
      process_ = {};
  }
  ~Child() {
    if (process_.hProcess == nullptr) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool running() const {
    return process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
  }
  void end() { TerminateProcess(process_.hProcess, endedHard); }
  // Its exit code; none when it did not start or did not end within a minute.
  std::optional<DWORD> exitCode() {
    DWORD code = 0;
    if (process_.hProcess == nullptr || WaitForSingleObject(process_.hProcess, 60'000) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process_.hProcess, &code))
      return std::nullopt;
    return code;
  }

 private:
  PROCESS_INFORMATION process_{};
};

struct Tally {
  int old = 0, whole = 0, mixed = 0;
  int completed = 0;                      // saves the start completed from their journal
  int torn = 0;                           // of them, cut among the 23 values: without the journal, a mixture
  int fewestStored = 23, mostStored = 0;  // of the 23 values, in those
  std::vector<std::string> faults;

  // A child that Wine did not start or end as asked (seldom, on a busy
  // machine) tested nothing: its trial is done again, a few times at most.
  // Its key is still looked at: a mixture counts, however it came.
  int redone = 0;
  bool redo(const Seen& seen, const char* fault) {
    if (seen.table != -1 && ++redone <= 5) return true;
    faults.push_back(fault);
    return false;
  }

  void count(const Seen& seen) {
    (seen.table == 0 ? old : seen.table == 1 ? whole : mixed) += 1;
    completed += seen.journalLeft && seen.table == 1;
    if (seen.journalLeft && seen.valuesNew > 0 && seen.valuesNew < 23) {
      ++torn;
      fewestStored = std::min(fewestStored, seen.valuesNew);
      mostStored = std::max(mostStored, seen.valuesNew);
    }
    if (seen.journalLeft && seen.table != 1) faults.push_back("the start did not complete a save from its journal");
    if (!seen.valuesAlone) faults.push_back("the key does not hold the 23 values alone with their types");
  }
};

int parent(const std::wstring& exe, const std::string& run) {
  const RunKey key(run);
  const std::wstring arguments = L"save " + wide(run);
  const auto seed = std::random_device()();
  std::mt19937 random(seed);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);

  const std::wstring signalName = L"Local\\kvadron-crash-" + wide(run);
  HANDLE mapping =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Signal), signalName.c_str());
  auto* signal = mapping != nullptr
                     ? static_cast<volatile Signal*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Signal)))
                     : nullptr;
  if (signal == nullptr) return std::fputs("registry-crash: no shared memory for the child\n", stderr), 1;

  // How long one save takes in a process of its own, as the game's close saves.
  std::vector<LONG> journalAt, lengths;
  for (int i = 0; i < 7; ++i) {
    if (!seedOldTable(key)) return std::fputs("registry-crash: the old table cannot be stored\n", stderr), 1;
    signal->journalAt = 0;
    signal->length = 0;
    Child child(exe, arguments + L" time " + signalName);
    if (child.exitCode() != 0u || signal->length <= 0) {
      return std::fputs("registry-crash: the timing child failed\n", stderr), 1;
    }
    journalAt.push_back(LONG{signal->journalAt});
    lengths.push_back(LONG{signal->length});
  }
  std::ranges::sort(journalAt);
  std::ranges::sort(lengths);
  const LONG length = lengths[lengths.size() / 2];
  const long long window = 2 * length;
  constexpr int randomKillCount = 300, firstWriteKillCount = 100;
  std::printf(
      "registry-crash: one save takes %ld us in a fresh process, its journal stored after %ld us (medians of 7;\n"
      "  seed %u); kills at 0-%lld us\n",
      static_cast<long>(length), static_cast<long>(journalAt[journalAt.size() / 2]), seed, window);

  // Kills at random moments of the save, by this process.
  std::uniform_int_distribution<long long> delay(0, window);
  Tally randomKills;
  for (int kill = 0; kill < randomKillCount; ++kill) {
    if (!seedOldTable(key)) return std::fputs("registry-crash: the old table cannot be stored\n", stderr), 1;
    InterlockedExchange(&signal->started, 0);
    const long long wait = delay(random);
    Child child(exe, arguments + L" random " + signalName);
    while (InterlockedCompareExchange(&signal->started, 0, 0) == 0 && child.running()) {
    }
    const long long from = now(frequency, 1'000'000);
    while (now(frequency, 1'000'000) - from < wait) {
    }
    child.end();
    const bool ended = child.exitCode() == endedHard;  // waits for its end
    const Seen seen = look(key);
    if (!ended && randomKills.redo(seen, "a child was not ended by the kill")) {
      --kill;
      continue;
    }
    randomKills.count(seen);
  }

  // Kills right after the save's first write, by the child itself.
  Tally firstWrite;
  for (int kill = 0; kill < firstWriteKillCount; ++kill) {
    if (!seedOldTable(key)) return std::fputs("registry-crash: the old table cannot be stored\n", stderr), 1;
    Child child(exe, arguments + L" first-write");
    const bool ended = child.exitCode() == endedHard;
    const Seen seen = look(key);
    if (!ended && firstWrite.redo(seen, "a child was not ended after its first write")) {
      --kill;
      continue;
    }
    if (!seen.journalLeft || seen.valuesNew != 0) firstWrite.faults.push_back("the first write was not the journal");
    firstWrite.count(seen);
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, key.root.c_str());

  std::printf(
      "registry-crash: %d kills at random moments: old %d, new %d, mixed %d; %d saves cut short were\n"
      "  completed from their journal, %d of them cut among the 23 values (%d to %d stored: a mixture\n"
      "  without the journal)\n",
      randomKillCount, randomKills.old, randomKills.whole, randomKills.mixed, randomKills.completed, randomKills.torn,
      randomKills.fewestStored, randomKills.mostStored);
  std::printf("registry-crash: %d kills right after the first write: old %d, new %d, mixed %d\n", firstWriteKillCount,
              firstWrite.old, firstWrite.whole, firstWrite.mixed);
  if (randomKills.redone + firstWrite.redone > 0)
    std::printf("registry-crash: %d trials done again, their child not started or ended as asked\n",
                randomKills.redone + firstWrite.redone);
  bool passed = randomKills.mixed == 0 && firstWrite.mixed == 0;
  for (const Tally* tally : {&randomKills, &firstWrite}) {
    if (!tally->faults.empty()) {
      std::fprintf(stderr, "registry-crash: %zu times: %s\n", tally->faults.size(), tally->faults.front().c_str());
      passed = false;
    }
  }
  if (randomKills.torn == 0) {
    std::fputs("registry-crash: no random kill landed among the value writes, so they proved nothing\n", stderr);
    passed = false;
  }
  return passed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "save")
    return saveChild(RunKey(args[1]), args[2], args.size() > 3 ? wide(args[3]) : L"");
  wchar_t exe[MAX_PATH];
  if (GetModuleFileNameW(nullptr, exe, MAX_PATH) == 0) return 1;
  return parent(exe, std::to_string(GetCurrentProcessId()));
}

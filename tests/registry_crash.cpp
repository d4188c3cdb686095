// Ends saves into the Windows registry hard and counts what the next start
// finds: the old records table whole, the new one whole, or a mixture.
// tools/test-windows.sh runs it under Wine. It starts itself again as the
// saving child, which saves table 1 over table 0 through the store, as the
// game's close does, and is ended by TerminateProcess: by this program at a
// random moment of the save, or by itself right after the save's first
// write, at each write that finishes a save cut short when the key is
// opened, or at each write of the rollback of a save that failed. Two
// children also close together, each saving a table of its own over table 0.
//
// The series that end the finishing and the rollback, and the copies
// closing together, are sized for a short run; KVADRON_CRASH_FULL=1 runs
// them at full size. Arguments name the series to run (random, first-write,
// together, finish, rollback); none runs them all.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
  LONG ready;      // "together" children that have their table written, not yet saved
  LONG go;         // set by the parent once both are ready: they save at once
};

// A child that closes together with another: opens the key as the game's
// start does, writes table `table`, and saves it the moment the parent says.
// A slow one waits a millisecond before each change to the key, as a busy
// registry may, so that two saves made at once overlap every time.
int closeTogether(const RunKey& key, int table, volatile Signal* signal, bool slow) {
  store::RegFileOptions options = crashtest::gameOptions();
  if (slow) {
    options.beforeEachWrite = [](const std::string&) {
      Sleep(1);
      return true;
    };
  }
  store::RegistryKey registry(key.path, options);
  crashtest::writeTable(registry, table);
  InterlockedIncrement(&signal->ready);
  while (InterlockedCompareExchange(&signal->go, 0, 0) == 0) {
  }
  try {
    registry.commit();
  } catch (const store::RegistryError& error) {
    std::fprintf(stderr, "registry-crash: a copy closing together failed: %s\n", error.what());
    return 4;
  }
  return 0;
}

// Opens the key, which finishes the save cut short that the parent left
// there, and ends itself at that finishing's `at`th write; exits 0 when the
// finishing has fewer writes.
int endFinishing(const RunKey& key, int at) {
  store::RegFileOptions options = crashtest::gameOptions();
  int writes = 0;
  options.beforeEachWrite = [&](const std::string&) {
    if (++writes == at) TerminateProcess(GetCurrentProcess(), endedHard);
    return true;
  };
  const store::RegistryKey registry(key.path, options);
  return 0;
}

// Saves table 1 over table 0 with the write of "Num5" refused, so that the
// save fails and is rolled back, and ends itself at the rollback's `at`th
// write; exits 0 when the rollback has fewer writes.
int endRollback(const RunKey& key, int at) {
  store::RegFileOptions options = crashtest::gameOptions();
  int writesAfterRefusal = -1;  // none refused yet
  options.beforeEachWrite = [&](const std::string& name) {
    if (writesAfterRefusal < 0) {
      if (name != "Num5") return true;
      writesAfterRefusal = 0;
      return false;
    }
    if (++writesAfterRefusal == at) TerminateProcess(GetCurrentProcess(), endedHard);
    return true;
  };
  store::RegistryKey registry(key.path, options);
  crashtest::writeTable(registry, 1);
  try {
    registry.commit();
  } catch (const store::RegistryError&) {
    return 0;  // the whole rollback ran
  }
  return 5;  // the refused write did not fail the save
}

// How the child is ended: "random" (by the parent, once `started` is set in
// the shared memory named `signal`), "first-write" (by itself), or "time"
// (not at all: it says in the shared memory how long its save took).
int saveChild(const RunKey& key, const std::string& how, const std::wstring& signalName, int number) {
  if (how == "finish") return endFinishing(key, number);
  if (how == "rollback") return endRollback(key, number);
  volatile Signal* signal = nullptr;
  if (how != "first-write") {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, signalName.c_str());
    if (mapping == nullptr) return 2;
    signal = static_cast<volatile Signal*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Signal)));
    if (signal == nullptr) return 2;
  }
  if (how == "together" || how == "together-slow") return closeTogether(key, number, signal, how == "together-slow");
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const long long start = now(frequency, 1'000'000);
  store::RegFileOptions options = crashtest::gameOptions();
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
  seen.table = crashtest::tableIn(store::RegistryKey(key.path, crashtest::gameOptions()));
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
  store::RegistryKey registry(key.path, crashtest::gameOptions());
  crashtest::writeTable(registry, 0);
  registry.commit();
  return crashtest::tableIn(store::RegistryKey(key.path, crashtest::gameOptions())) == 0;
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

// A save of table 1 over table 0 cut short after its journal and the first
// `stored` of its 23 values, as a hard end leaves it.
bool seedCutShort(const RunKey& key, std::size_t stored) {
  if (!seedOldTable(key)) return false;
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.widePath.c_str(), 0, KEY_SET_VALUE, &raw) != ERROR_SUCCESS) return false;
  const auto put = [&](std::u16string_view name, const RawValue& value) {
    return RegSetValueExW(raw, wide(name).c_str(), 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
  };
  bool seeded = put(store::detail::journalName,
                    RawValue{store::detail::typeBinary, store::detail::encodeJournal(crashtest::journalOf(0, 1))});
  const auto newTable = crashtest::rawTable(1);
  for (std::size_t i = 0; i < stored; ++i) seeded = put(newTable[i].first, newTable[i].second) && seeded;
  RegCloseKey(raw);
  return seeded;
}

// Sizes of the series that run short unless KVADRON_CRASH_FULL=1.
bool fullSize() {
  const char* full = std::getenv("KVADRON_CRASH_FULL");
  return full != nullptr && std::string_view(full) == "1";
}

// Two copies of the game close at the same moment, `trials` times, saving
// tables 1 and 2 over table 0: the key must hold one of them whole.
bool closeTogetherSeries(const std::wstring& exe, const RunKey& key, const std::wstring& arguments,
                         volatile Signal* signal, const std::wstring& signalName, int trials, bool slow) {
  const std::wstring how = slow ? L" together-slow " : L" together ";
  int first = 0, second = 0, mixed = 0, journals = 0, redone = 0;
  std::vector<std::string> faults;
  for (int trial = 0; trial < trials; ++trial) {
    if (!seedOldTable(key)) return std::fputs("registry-crash: the old table cannot be stored\n", stderr), false;
    InterlockedExchange(&signal->ready, 0);
    InterlockedExchange(&signal->go, 0);
    Child one(exe, arguments + how + signalName + L" 1");
    Child two(exe, arguments + how + signalName + L" 2");
    while (InterlockedCompareExchange(&signal->ready, 0, 0) < 2 && one.running() && two.running()) Sleep(1);
    InterlockedExchange(&signal->go, 1);
    const auto codeOne = one.exitCode(), codeTwo = two.exitCode();
    const Seen seen = look(key);
    if (codeOne != 0u || codeTwo != 0u) {
      // Wine did not start or end a child as asked (as Tally::redo): done again, a few times at most.
      if (seen.table != -1 && ++redone <= 5) {
        --trial;
        continue;
      }
      faults.push_back("a copy closing together did not save and end as asked");
    }
    (seen.table == 1 ? first : seen.table == 2 ? second : mixed) += 1;
    journals += seen.journalLeft;
    if (!seen.valuesAlone) faults.push_back("the key does not hold the 23 values alone with their types");
  }
  std::printf(
      "registry-crash: %d times two copies closed together%s: the first one's table %d, the second\n"
      "  one's %d, mixed %d; a journal left %d times; %d trials done again\n",
      trials, slow ? ", in a registry slowed down" : "", first, second, mixed, journals, std::min(redone, 5));
  if (!faults.empty()) std::fprintf(stderr, "registry-crash: %zu times: %s\n", faults.size(), faults.front().c_str());
  return mixed == 0 && journals == 0 && faults.empty();
}

// Ends a child hard at each write, in turn, of what it does when started
// with `how` over the key `seed` leaves, until it runs to its end; the next
// start must find table `expected` whole, or for an end before write
// `expectedFrom` either whole table.
bool endAtEachWriteSeries(const std::wstring& exe, const RunKey& key, const std::wstring& arguments, const char* what,
                          const std::wstring& how, const std::function<bool()>& seed, int expected, int expectedFrom) {
  int ends = 0, whole = 0, other = 0, redone = 0;
  std::vector<std::string> faults;
  for (int at = 1;; ++at) {
    if (!seed()) return std::fputs("registry-crash: the key cannot be seeded\n", stderr), false;
    Child child(exe, arguments + L" " + how + L" - " + std::to_wstring(at));
    const auto code = child.exitCode();
    if (code == 0u) break;  // past its last write
    const Seen seen = look(key);
    if (code != endedHard) {
      // Wine did not start or end the child as asked: done again, a few times at most.
      if (seen.table != -1 && ++redone <= 5) {
        --at;
        continue;
      }
      faults.push_back("a child did not end at the write asked, nor run to its end");
      break;
    }
    ++ends;
    const bool right = seen.table == expected || (at < expectedFrom && seen.table != -1);
    (right ? whole : other) += 1;
    if (!seen.valuesAlone) faults.push_back("the key does not hold the 23 values alone with their types");
  }
  if (ends == 0) faults.push_back("no write was made, so the series proved nothing");
  std::printf(
      "registry-crash: %d hard ends at each write of %s:\n"
      "  the next start found the right table whole %d times, another or a mixture %d\n",
      ends, what, whole, other);
  if (!faults.empty()) std::fprintf(stderr, "registry-crash: %zu times: %s\n", faults.size(), faults.front().c_str());
  return other == 0 && faults.empty();
}

int parent(const std::wstring& exe, const std::string& run, const std::vector<std::string>& series) {
  const auto runs = [&](std::string_view name) { return series.empty() || std::ranges::count(series, name) > 0; };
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
  bool passed = true;

  const bool full = fullSize();
  if (runs("together")) {
    // Saves made at once overlap seldom at the game's own speed (a few
    // times in a hundred); slowed down, they always do.
    passed = closeTogetherSeries(exe, key, arguments, signal, signalName, 12, true) && passed;
    if (full) passed = closeTogetherSeries(exe, key, arguments, signal, signalName, 100, false) && passed;
  }
  for (const std::size_t stored : full ? std::vector<std::size_t>{0, 12, 22} : std::vector<std::size_t>{12}) {
    if (!runs("finish")) break;
    const std::string what =
        "the finishing of a save cut short with " + std::to_string(stored) + " of 23 values stored";
    passed = endAtEachWriteSeries(
                 exe, key, arguments, what.c_str(), L"finish", [&] { return seedCutShort(key, stored); }, 1, 1) &&
             passed;
  }
  if (runs("rollback")) {
    // An end before the rollback's first write, its undo stored, cuts the
    // save short: no one was told it failed, and the next start may complete
    // it. From then on the failed save is undone: table 0.
    passed = endAtEachWriteSeries(
                 exe, key, arguments, "the rollback of a failed save", L"rollback", [&] { return seedOldTable(key); },
                 0, 2) &&
             passed;
  }
  if (!runs("random") && !runs("first-write")) {
    RegDeleteTreeW(HKEY_CURRENT_USER, key.root.c_str());
    return passed ? 0 : 1;
  }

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
  const int randomKillCount = runs("random") ? 300 : 0, firstWriteKillCount = runs("first-write") ? 100 : 0;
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
  passed = passed && randomKills.mixed == 0 && firstWrite.mixed == 0;
  for (const Tally* tally : {&randomKills, &firstWrite}) {
    if (!tally->faults.empty()) {
      std::fprintf(stderr, "registry-crash: %zu times: %s\n", tally->faults.size(), tally->faults.front().c_str());
      passed = false;
    }
  }
  if (randomKillCount > 0 && randomKills.torn == 0) {
    std::fputs("registry-crash: no random kill landed among the value writes, so they proved nothing\n", stderr);
    passed = false;
  }
  return passed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "save") {
    return saveChild(RunKey(args[1]), args[2], args.size() > 3 ? wide(args[3]) : L"",
                     args.size() > 4 ? std::atoi(args[4].c_str()) : 0);
  }
  wchar_t exe[MAX_PATH];
  if (GetModuleFileNameW(nullptr, exe, MAX_PATH) == 0) return 1;
  return parent(exe, std::to_string(GetCurrentProcessId()), args);
}

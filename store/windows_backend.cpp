// The registry key in the Windows registry, through the wide-character API.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "store/backend.h"
#include "store/journal.h"
#include "store/regfile.h"
#include "text/codec.h"

namespace store {

std::filesystem::path defaultRegFile() { return {}; }

}  // namespace store

namespace store::detail {

namespace {

std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// The API ends a name at its first NUL; such a name cannot be ours.
bool usableName(std::u16string_view name) { return name.find(u'\0') == std::u16string_view::npos; }

// The name of the mutex that serialises the copies of the game one user runs
// on one key: in the session's namespace, with a hash of the user and the
// key (a name may hold no backslash of its own).
std::wstring lockName(std::u16string_view keyPath) {
  std::wstring who(257, L'\0');  // the longest user name and its NUL
  auto size = static_cast<DWORD>(who.size());
  who.resize(GetUserNameW(who.data(), &size) ? size : 0);
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a over the UTF-16 units
  const auto add = [&](auto units) {
    for (const auto unit : units) {
      hash = (hash ^ static_cast<std::uint16_t>(unit)) * 0x100000001b3u;
    }
  };
  add(who);
  add(std::u16string_view(u"\\"));
  add(keyPath);
  wchar_t hex[17];
  for (int digit = 0; digit < 16; ++digit) hex[digit] = L"0123456789abcdef"[hash >> (60 - 4 * digit) & 0xF];
  hex[16] = L'\0';
  return std::wstring(L"Local\\kvadron-save-") + hex;
}

// Holds the mutex of the key's saves for as long as it lives. Where no mutex
// can be had, saves go on unserialised, as they must go on somehow; held()
// is false only while another copy saves for longer than a save may wait. A
// copy that died holding it left it abandoned: it is taken all the same, and
// the journal tells what that copy left undone.
class SaveLock {
 public:
  SaveLock(const std::wstring& name, std::chrono::milliseconds patience)
      : mutex_(CreateMutexW(nullptr, FALSE, name.c_str())) {
    if (mutex_ == nullptr) return;
    const auto wait = static_cast<DWORD>(std::clamp<std::int64_t>(patience.count(), 0, INFINITE - 1));
    const DWORD waited = WaitForSingleObject(mutex_, wait);
    owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    held_ = owned_ || waited != WAIT_TIMEOUT;
  }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock() {
    if (owned_) ReleaseMutex(mutex_);
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }
  bool held() const { return held_; }

 private:
  HANDLE mutex_;
  bool owned_ = false;
  bool held_ = true;
};

// A save stores its values together: commit() writes the whole save into the
// journal first, in one call, then the values, then removes the journal. A
// save cut short between the two leaves the journal, and the next opening of
// the key, or the next save, finishes it before anything is read: the key
// then holds the old values or the new ones, whole, and never a mixture.
// Saves, and the finishing of a journal, hold the key's mutex, so that the
// saves of two running copies never mix either.
class WindowsKeyBackend final : public KeyBackend {
 public:
  WindowsKeyBackend(HKEY key, std::wstring lockName, RegFileOptions options)
      : key_(key),
        lockName_(std::move(lockName)),
        beforeReplace_(std::move(options.beforeReplace)),
        beforeEachWrite_(std::move(options.beforeEachWrite)),
        lockPatience_(options.lockPatience),
        savedValues_(std::move(options.savedValues)) {}
  WindowsKeyBackend(const WindowsKeyBackend&) = delete;
  WindowsKeyBackend& operator=(const WindowsKeyBackend&) = delete;
  ~WindowsKeyBackend() override { RegCloseKey(key_); }

  std::optional<RawValue> query(std::u16string_view name) const override {
    if (const RawValue* value = staged(name)) return *value;
    if (pending_) {
      for (const auto& entry : pending_->entries) {
        if (sameRegistryName(entry.name, name)) return finishedValue(*pending_, entry);
      }
    }
    return read(name);
  }

  // The value joins the save, which commit() stores.
  bool store(std::u16string_view name, const RawValue& value) override {
    if (!usableName(name) || sameRegistryName(name, journalName)) return false;
    try {
      stage(name, value);
      return true;
    } catch (const std::exception&) {  // out of memory
      return false;
    }
  }

  std::optional<std::u16string> commit() override {
    auto staged = std::exchange(staged_, {});
    if (staged.empty()) return std::nullopt;
    try {
      const SaveLock lock(lockName_, lockPatience_);
      if (!lock.held()) {
        // Another copy saves for longer than this one may wait: the save
        // fails on the first value it would change, as when a write fails.
        for (const auto& [name, value] : staged) {
          if (read(name) != value) return name;
        }
        return std::nullopt;
      }
      // A journal left by a save cut short, ours or another copy's, is
      // finished first: this save's "before" values are then one whole table.
      if (auto failed = finishJournal()) return failed;

      Journal journal;
      for (const auto& [name, value] : staged) {
        auto before = read(name);
        if (before != value) journal.entries.push_back(JournalEntry{name, std::move(before), value});
      }
      if (journal.entries.empty()) return std::nullopt;  // a save that changes nothing writes nothing
      const std::u16string& first = journal.entries.front().name;
      if (!write(journalName, RawValue{typeBinary, encodeJournal(journal)})) return first;
      // From here on a save cut short is completed by the next opening of the key.
      if (beforeReplace_ && !beforeReplace_()) {
        rollBack(journal);
        return first;
      }
      for (const auto& entry : journal.entries) {
        if (!write(entry.name, entry.after)) {
          rollBack(journal);
          return entry.name;
        }
      }
      // Every value is stored: a journal left behind would only repeat them.
      // Another version's journal, left alone until now, is older than this save.
      remove(journalName);
      otherVersion_.reset();
      return std::nullopt;
    } catch (const std::exception&) {  // out of memory
      return staged.front().first;
    }
  }

  std::optional<std::filesystem::path> damagedFile() const override { return std::nullopt; }

  // On opening the key: a journal found there is finished. While another
  // copy holds the mutex for longer than the patience, nothing is written,
  // and reads see what finishing the journal would store.
  void open() {
    const SaveLock lock(lockName_, lockPatience_);
    if (lock.held()) {
      finishJournal();
    } else if (auto journal = usableJournal()) {
      pending_ = std::move(journal);
    }
  }

 private:
  // The journal under its name when it is one of ours and still applies.
  std::optional<Journal> usableJournal() const {
    const auto found = read(journalName);
    if (!found || found->type != typeBinary) return std::nullopt;
    auto journal = decodeJournal(found->data, savedValues_);
    if (journal && !journalStillApplies(*journal, [this](std::u16string_view name) { return read(name); }))
      journal.reset();
    return journal;
  }

  // Called with the mutex held. A journal that applies is finished: its
  // values are stored and it is removed. Where a value cannot be stored, it
  // stays, to be finished before the next save or at the next opening, and
  // reads see what it would store; the result names that value. Anything
  // else under the journal's name is no journal this program can trust, and
  // the values stay as they are: a journal of another version is left for
  // that version to finish, and the rest is removed.
  std::optional<std::u16string> finishJournal() {
    pending_.reset();
    otherVersion_.reset();
    const auto found = read(journalName);
    if (!found) return std::nullopt;
    auto journal = usableJournal();
    if (!journal) {
      if (found->type == typeBinary && journalOfAnotherVersion(found->data)) {
        otherVersion_ = found;
      } else {
        remove(journalName);
      }
      return std::nullopt;
    }
    std::optional<std::u16string> failed;
    for (const auto& entry : journal->entries) {
      if (!put(entry.name, finishedValue(*journal, entry)) && !failed) failed = entry.name;
    }
    if (failed) {
      pending_ = std::move(journal);
      return failed;
    }
    remove(journalName);  // where that fails, finishing it again changes nothing
    return std::nullopt;
  }

  // Puts back what the key held before a failed save. The save's journal is
  // first replaced by its undo, so that the next opening of the key, or the
  // next save, finishes a rollback cut short or failed: a save reported as
  // failed is never completed. Only where the registry takes neither the
  // undo nor every value put back does the save's own journal stay, and the
  // next opening completes the save rather than leave a mixture.
  void rollBack(Journal journal) {
    journal.kind = JournalKind::undo;
    const bool undoStored = write(journalName, RawValue{typeBinary, encodeJournal(journal)});
    bool whole = true;
    for (const auto& entry : journal.entries) whole = put(entry.name, entry.before) && whole;
    if (!whole) {
      if (!undoStored) journal.kind = JournalKind::save;
      pending_ = std::move(journal);
      return;
    }
    if (otherVersion_) {
      write(journalName, *otherVersion_);
    } else {
      remove(journalName);
    }
  }

  std::optional<RawValue> read(std::u16string_view name) const {
    if (!usableName(name)) return std::nullopt;
    const std::wstring wideName = wide(name);
    RawValue value;
    value.data.resize(256);
    while (true) {
      DWORD type = 0;
      auto size = static_cast<DWORD>(value.data.size());
      const LSTATUS status = RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, value.data.data(), &size);
      if (status == ERROR_MORE_DATA) {
        value.data.resize(size);  // it may grow again before the next call
        continue;
      }
      if (status != ERROR_SUCCESS) return std::nullopt;
      value.type = type;
      value.data.resize(size);
      return value;
    }
  }

  bool allowed(std::u16string_view name) const {
    return usableName(name) && (!beforeEachWrite_ || beforeEachWrite_(codec::utf16ToUtf8(std::u16string(name))));
  }

  bool write(std::u16string_view name, const RawValue& value) {
    return allowed(name) && RegSetValueExW(key_, wide(name).c_str(), 0, value.type, value.data.data(),
                                           static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
  }

  bool remove(std::u16string_view name) {
    if (!allowed(name)) return false;
    const LSTATUS status = RegDeleteValueW(key_, wide(name).c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }

  // Makes the value hold `value` (none: no such value), writing only where it does not yet.
  bool put(std::u16string_view name, const std::optional<RawValue>& value) {
    if (read(name) == value) return true;
    return value ? write(name, *value) : remove(name);
  }

  const RawValue* staged(std::u16string_view name) const {
    for (const auto& [stagedName, value] : staged_) {
      if (sameRegistryName(stagedName, name)) return &value;
    }
    return nullptr;
  }

  // A name written again keeps its first place in the save.
  void stage(std::u16string_view name, const RawValue& value) {
    for (auto& [stagedName, stagedValue] : staged_) {
      if (sameRegistryName(stagedName, name)) {
        stagedValue = value;
        return;
      }
    }
    staged_.emplace_back(std::u16string(name), value);
  }

  HKEY key_;
  std::wstring lockName_;
  std::function<bool()> beforeReplace_;
  std::function<bool(const std::string&)> beforeEachWrite_;
  std::chrono::milliseconds lockPatience_;
  std::vector<SavedValue> savedValues_;                      // what a journal of the program's may hold
  std::vector<std::pair<std::u16string, RawValue>> staged_;  // the writes not committed yet, in their order
  std::optional<Journal> pending_;                           // a journal left that could not be finished
  std::optional<RawValue> otherVersion_;                     // another version's journal, left alone
};

}  // namespace

std::unique_ptr<KeyBackend> openKeyBackend(std::u16string_view keyPath, RegFileOptions options) noexcept {
  try {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(keyPath).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
      return nullptr;
    auto backend = std::make_unique<WindowsKeyBackend>(key, lockName(keyPath), std::move(options));
    backend->open();
    return backend;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace store::detail

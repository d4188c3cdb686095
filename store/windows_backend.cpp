// The registry key in the Windows registry, through the wide-character API.
#include <windows.h>

#include <utility>

#include "store/backend.h"
#include "store/journal.h"
#include "store/regfile.h"

namespace store {

std::filesystem::path defaultRegFile() { return {}; }

}  // namespace store

namespace store::detail {

namespace {

std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// The API ends a name at its first NUL; such a name cannot be ours.
bool usableName(std::u16string_view name) { return name.find(u'\0') == std::u16string_view::npos; }

// A save stores its values together: commit() writes the whole save into the
// journal first, in one call, then the values, then removes the journal. A
// save cut short between the two leaves the journal, and the next opening of
// the key completes the save from it before anything is read: the key then
// holds the old values or the new ones, whole, and never a mixture.
class WindowsKeyBackend final : public KeyBackend {
 public:
  WindowsKeyBackend(HKEY key, std::function<bool()> beforeReplace)
      : key_(key), beforeReplace_(std::move(beforeReplace)) {}
  WindowsKeyBackend(const WindowsKeyBackend&) = delete;
  WindowsKeyBackend& operator=(const WindowsKeyBackend&) = delete;
  ~WindowsKeyBackend() override { RegCloseKey(key_); }

  std::optional<RawValue> query(std::u16string_view name) const override {
    if (const RawValue* value = staged(name)) return *value;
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
      Journal journal;
      for (const auto& [name, value] : staged) {
        auto before = read(name);
        if (before != value) journal.push_back(JournalEntry{name, std::move(before), value});
      }
      if (journal.empty()) return std::nullopt;  // a save that changes nothing writes nothing
      if (!write(journalName, RawValue{typeBinary, encodeJournal(journal)})) return journal.front().name;
      // From here on a save cut short is completed by the next opening of the key.
      if (beforeReplace_ && !beforeReplace_()) {
        rollBack(journal, 0);
        return journal.front().name;
      }
      for (std::size_t i = 0; i < journal.size(); ++i) {
        if (!write(journal[i].name, journal[i].after)) {
          rollBack(journal, i);
          return journal[i].name;
        }
      }
      // Every value is stored: a journal left behind would only repeat them.
      remove(journalName);
      return std::nullopt;
    } catch (const std::exception&) {  // out of memory
      return staged.front().first;
    }
  }

  std::optional<std::filesystem::path> damagedFile() const override { return std::nullopt; }

  // A journal found on opening the key: a save was cut short. Completes it,
  // or removes a journal that cannot be read or no longer applies; the values
  // are whole then, as they were before that save.
  void completeJournal() {
    const auto found = read(journalName);
    if (!found) return;
    std::optional<Journal> journal;
    if (found->type == typeBinary) journal = decodeJournal(found->data);
    if (journal && journalStillApplies(*journal, [this](std::u16string_view name) { return read(name); })) {
      for (const auto& entry : *journal) {
        if (read(entry.name) == entry.after || write(entry.name, entry.after)) continue;
        // The journal stays for the next opening; reads see the whole save all the same.
        for (const auto& each : *journal) stage(each.name, each.after);
        return;
      }
    }
    remove(journalName);
  }

 private:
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

  bool write(std::u16string_view name, const RawValue& value) {
    return usableName(name) && RegSetValueExW(key_, wide(name).c_str(), 0, value.type, value.data.data(),
                                              static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
  }

  bool remove(std::u16string_view name) {
    if (!usableName(name)) return false;
    const LSTATUS status = RegDeleteValueW(key_, wide(name).c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }

  // Puts back what a failed save stored of its first `written` values and
  // removes its journal. Where that fails too, the journal stays, and the
  // next opening of the key completes the save instead: whole either way.
  void rollBack(const Journal& journal, std::size_t written) {
    for (std::size_t i = 0; i < written; ++i) {
      const JournalEntry& entry = journal[i];
      if (!(entry.before ? write(entry.name, *entry.before) : remove(entry.name))) return;
    }
    remove(journalName);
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
  std::function<bool()> beforeReplace_;
  std::vector<std::pair<std::u16string, RawValue>> staged_;  // the writes not committed yet, in their order
};

}  // namespace

std::unique_ptr<KeyBackend> openKeyBackend(std::u16string_view keyPath, RegFileOptions options) noexcept {
  try {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(keyPath).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
      return nullptr;
    auto backend = std::make_unique<WindowsKeyBackend>(key, std::move(options.beforeReplace));
    backend->completeJournal();
    return backend;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace store::detail

// The registry key in the Windows registry, through the wide-character API.
#include <windows.h>

#include "store/backend.h"

namespace store {

std::filesystem::path defaultRegFile() { return {}; }

}  // namespace store

namespace store::detail {

namespace {

std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

class WindowsKeyBackend final : public KeyBackend {
 public:
  explicit WindowsKeyBackend(HKEY key) : key_(key) {}
  WindowsKeyBackend(const WindowsKeyBackend&) = delete;
  WindowsKeyBackend& operator=(const WindowsKeyBackend&) = delete;
  ~WindowsKeyBackend() override { RegCloseKey(key_); }

  std::optional<RawValue> query(std::u16string_view name) const override {
    // The API ends a name at its first NUL; such a name cannot be ours.
    if (name.find(u'\0') != std::u16string_view::npos) return std::nullopt;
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

  bool store(std::u16string_view name, const RawValue& value) override {
    if (name.find(u'\0') != std::u16string_view::npos) return false;
    return RegSetValueExW(key_, wide(name).c_str(), 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
  }

  // Each value was stored by its own write, as the registry does.
  std::optional<std::u16string> commit() override { return std::nullopt; }
  std::optional<std::filesystem::path> damagedFile() const override { return std::nullopt; }

 private:
  HKEY key_;
};

}  // namespace

std::unique_ptr<KeyBackend> openKeyBackend(std::u16string_view keyPath, RegFileOptions) noexcept {
  try {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(keyPath).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
      return nullptr;
    return std::make_unique<WindowsKeyBackend>(key);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace store::detail

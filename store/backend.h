// What a place that keeps the registry key offers: the raw value of a name, and storing one.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/key_options.h"
#include "store/raw_value.h"

namespace store::detail {

class KeyBackend {
 public:
  virtual ~KeyBackend() = default;
  // What a read sees, the writes not committed yet included.
  virtual std::optional<RawValue> query(std::u16string_view name) const = 0;
  // False when the value cannot be stored; it is kept for commit().
  virtual bool store(std::u16string_view name, const RawValue& value) = 0;
  // Stores what store() kept; on failure nothing of it is stored and the
  // result names the first value that could not be stored.
  virtual std::optional<std::u16string> commit() = 0;
  // Where the original of a key that could not be read whole is; none when it was read whole.
  virtual std::optional<std::filesystem::path> damagedFile() const = 0;
};

// The key under the current user, opened or created; null when it can be neither.
// There is one definition per platform: the registry on Windows, a .reg file elsewhere.
std::unique_ptr<KeyBackend> openKeyBackend(std::u16string_view keyPath, RegFileOptions options) noexcept;

}  // namespace store::detail

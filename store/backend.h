// What a place that keeps the registry key offers: the raw value of a name, and storing one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/raw_value.h"
#include "store/registry.h"

namespace store::detail {

class KeyBackend {
 public:
  virtual ~KeyBackend() = default;
  virtual std::optional<RawValue> query(std::u16string_view name) const = 0;
  // False when the value could not be stored; then nothing has changed.
  virtual bool store(std::u16string_view name, const RawValue& value) = 0;
};

// The key under the current user, opened or created; null when it can be neither.
// There is one definition per platform: the registry on Windows, a .reg file elsewhere.
std::unique_ptr<KeyBackend> openKeyBackend(std::u16string_view keyPath, RegFileOptions options) noexcept;

}  // namespace store::detail

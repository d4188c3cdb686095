// The per-user registry key that holds the game's settings and records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/key_options.h"

namespace store {

class RegistryError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

namespace detail {
class KeyBackend;
}

class RegistryKey {
 public:
  // Opens the key `keyPath` (e.g. "SOFTWARE\\Norvane\\Квадрон v3.0", UTF-8)
  // under the current user with full access, creating it when missing.
  // Never throws: a key that can be neither opened nor created reads as if
  // every value were missing, and every write to it fails. In the Windows
  // registry a save cut short is finished here, before any read.
  // On Windows `regFile` is ignored and the real registry under
  // HKEY_CURRENT_USER is used.
  explicit RegistryKey(std::string keyPath, std::filesystem::path regFile = defaultRegFile());
  RegistryKey(std::string keyPath, RegFileOptions options);
  ~RegistryKey();
  RegistryKey(RegistryKey&&) noexcept;
  RegistryKey& operator=(RegistryKey&&) noexcept;

  // REG_SZ, or REG_EXPAND_SZ unexpanded, cut at its first NUL; "" for a
  // missing value or one of size 0 of any type; any other type throws
  // RegistryError("Invalid data type for '<name>'").
  std::string readString(const std::string& name) const;
  // An 8-byte REG_BINARY as a little-endian IEEE double; throws RegistryError
  // when the value is missing, of another type or of another size.
  double readBinaryDouble(const std::string& name) const;
  // A REG_DWORD; throws RegistryError when missing or of another type.
  std::uint32_t readDword(const std::string& name) const;

  // A write that cannot be kept throws RegistryError("Failed to set data
  // for '<name>'"). The writes are stored together by commit(); reads see
  // them before it.
  void writeString(const std::string& name, const std::string& value);  // REG_SZ
  void writeBinaryDouble(const std::string& name, double value);        // REG_BINARY, 8 bytes LE
  void writeDword(const std::string& name, std::uint32_t value);        // REG_DWORD
  // Stores the writes made since the last commit, all or nothing, also when
  // the process ends in the middle: a key file is replaced once, atomically,
  // with the whole new key; the Windows registry gets the whole save in a
  // journal value first, and a save cut short is completed from it when the
  // key is next opened. When storing fails, throws RegistryError("Failed to
  // set data for '<name>'") with the value that could not be stored, and
  // the key is left as it was. Saves of running copies of the game are
  // made one after the other. A key destroyed without a commit stores
  // nothing of its writes.
  void commit();

  // When the key file could not be read whole: where its original is kept,
  // never overwritten (kvadron.reg.damaged beside the file, or the file
  // itself while it could not be set aside). Empty when the key was read
  // whole, and always in the Windows registry.
  std::filesystem::path damagedFile() const;

 private:
  std::unique_ptr<detail::KeyBackend> backend_;  // null: the key could not be opened
};

// A stored move count: 9999 when the text, trimmed, is empty or is no
// number; otherwise the number cut towards zero to 64 bits, of which the low
// 32 bits are the count. Only spaces may surround the number;
// `decimalSeparator` is the user's (the caller passes the locale's).
std::int32_t moveCountFromText(std::string_view text, char32_t decimalSeparator);

// A stored colour: the double cut towards zero to a 64-bit integer, whose
// low 32 bits are the colour (as the move counts are cut); NaN, infinities
// and values that no 64-bit integer holds give `fallback`.
std::int32_t colorFromStored(double value, std::int32_t fallback);

}  // namespace store

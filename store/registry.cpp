// The registry key's value rules, the same on every platform.
#include "store/registry.h"

#include <algorithm>
#include <bit>

#include "store/backend.h"
#include "text/codec.h"

namespace store {

using detail::RawValue;

RegistryKey::RegistryKey(std::string keyPath, std::filesystem::path regFile)
    : RegistryKey(std::move(keyPath), RegFileOptions{std::move(regFile), {}}) {}

RegistryKey::RegistryKey(std::string keyPath, RegFileOptions options)
    : backend_(detail::openKeyBackend(codec::utf8ToUtf16(keyPath), std::move(options))) {}

// These members are defaulted here because `KeyBackend` is complete only in this source: the
// header merely forward-declares it, and `unique_ptr` needs the full type to delete it.
RegistryKey::~RegistryKey() = default;
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;

namespace {

// A key that could not be opened gives the same nullopt as a missing value, so `readString`
// returns "" and the numeric readers throw "Missing value".
std::optional<RawValue> query(const detail::KeyBackend* backend, const std::string& name) {
  if (backend == nullptr) return std::nullopt;
  return backend->query(codec::utf8ToUtf16(name));
}

RegistryError invalidType(const std::string& name) { return RegistryError("Invalid data type for '" + name + "'"); }
RegistryError failedToSet(const std::string& name) { return RegistryError("Failed to set data for '" + name + "'"); }

}  // namespace

std::string RegistryKey::readString(const std::string& name) const {
  const auto value = query(backend_.get(), name);
  // The size is tested before the type, so an empty value of a wrong type reads as "" and does not
  // throw.
  if (!value || value->data.empty()) return {};
  if (value->type != detail::typeString && value->type != detail::typeExpandString) throw invalidType(name);
  std::u16string text = codec::utf16FromBytes(value->data);
  // `find` gives npos when there is no NUL, and the `min` turns that into the full length:
  // "ab\0cd" is cut to 2 units, "ab" keeps its 2.
  text.resize(std::min(text.find(u'\0'), text.size()));
  return codec::utf16ToUtf8(text);
}

double RegistryKey::readBinaryDouble(const std::string& name) const {
  const auto value = query(backend_.get(), name);
  if (!value) throw RegistryError("Missing value '" + name + "'");
  if (value->type != detail::typeBinary || value->data.size() != sizeof(double)) throw invalidType(name);
  return std::bit_cast<double>(detail::fromLittleEndian(value->data));
}

std::uint32_t RegistryKey::readDword(const std::string& name) const {
  const auto value = query(backend_.get(), name);
  if (!value) throw RegistryError("Missing value '" + name + "'");
  if (value->type != detail::typeDword || value->data.size() != 4) throw invalidType(name);
  return static_cast<std::uint32_t>(detail::fromLittleEndian(value->data));
}

namespace {

void store(detail::KeyBackend* backend, const std::string& name, const RawValue& value) {
  if (backend == nullptr || !backend->store(codec::utf8ToUtf16(name), value)) throw failedToSet(name);
}

}  // namespace

void RegistryKey::commit() {
  // Nothing can be waiting without a backend, since each write to such a key has already thrown in
  // `store`.
  if (backend_ == nullptr) return;
  if (const auto failed = backend_->commit()) throw failedToSet(codec::utf16ToUtf8(*failed));
}

std::filesystem::path RegistryKey::damagedFile() const {
  if (backend_ == nullptr) return {};
  return backend_->damagedFile().value_or(std::filesystem::path());
}

void RegistryKey::writeString(const std::string& name, const std::string& value) {
  std::u16string text = codec::utf8ToUtf16(value);
  text.push_back(u'\0');  // stored with its terminator, as the registry's own API does
  // "ab" takes 6 bytes with its terminator, and an empty text takes 2, so it is still stored as a
  // typed, non-empty value.
  store(backend_.get(), name, RawValue{detail::typeString, codec::utf16LeBytes(text)});
}

void RegistryKey::writeBinaryDouble(const std::string& name, double value) {
  // The double's bit pattern is stored, not a converted number: 1.0 is 0x3FF0000000000000, kept as
  // 00 00 00 00 00 00 F0 3F.
  store(backend_.get(), name,
        RawValue{detail::typeBinary, detail::littleEndianBytes(std::bit_cast<std::uint64_t>(value), 8)});
}

void RegistryKey::writeDword(const std::string& name, std::uint32_t value) {
  // Lowest byte first: 258 is stored as 02 01 00 00, which `readDword` turns back into 258.
  store(backend_.get(), name, RawValue{detail::typeDword, detail::littleEndianBytes(value, 4)});
}

}  // namespace store

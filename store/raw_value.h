// A registry value as the registry keeps it: its type and its data bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace store::detail {

// The registry's type numbers (REG_SZ and so on) that the store looks at.
inline constexpr std::uint32_t typeNone = 0;
inline constexpr std::uint32_t typeString = 1;
inline constexpr std::uint32_t typeExpandString = 2;
inline constexpr std::uint32_t typeBinary = 3;
inline constexpr std::uint32_t typeDword = 4;
inline constexpr std::uint32_t typeMultiString = 7;
inline constexpr std::uint32_t typeQword = 11;

struct RawValue {
  std::uint32_t type = typeNone;
  std::vector<std::uint8_t> data;
  bool operator==(const RawValue&) const = default;
};

// Numbers are stored little-endian.
inline std::vector<std::uint8_t> littleEndianBytes(std::uint64_t number, int size) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
  return bytes;
}

inline std::uint64_t fromLittleEndian(std::span<const std::uint8_t> bytes) {
  std::uint64_t number = 0;
  for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) number = number << 8 | *byte;
  return number;
}

}  // namespace store::detail

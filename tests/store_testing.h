// What the store tests share: a temporary folder, file bytes, and .reg texts as regedit writes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/temp_folder.h"
#include "text/codec.h"

namespace storetest {

using Bytes = std::vector<std::uint8_t>;

// The tests' one temporary-folder helper, under the name these tests know.
using TempDir = TempFolder;

inline Bytes readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The file regedit writes for `text` (UTF-8, lines ended by \n).
inline Bytes regeditFile(std::string_view text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  Bytes bytes{0xFF, 0xFE};
  const Bytes body = codec::utf16LeBytes(codec::utf8ToUtf16(crlf));
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// The text of a UTF-16LE file with its CRLF line ends shown as \n, for readable failures.
inline std::string readableText(const Bytes& bytes) {
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) return "<no UTF-16LE byte-order mark>";
  std::string text = codec::utf16ToUtf8(codec::utf16FromBytes(std::span(bytes).subspan(2)));
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
}

inline void expectRegeditFile(const Bytes& bytes, std::string_view expectedText) {
  EXPECT_EQ(readableText(bytes), expectedText);
  EXPECT_EQ(bytes, regeditFile(expectedText)) << "the text matches but not the bytes (BOM, CRLF)";
}

// UTF-16LE bytes of a string value with its terminating NUL, as the registry stores REG_SZ.
inline Bytes stringData(std::u16string_view text) {
  std::u16string terminated(text);
  terminated.push_back(u'\0');
  return codec::utf16LeBytes(terminated);
}

}  // namespace storetest

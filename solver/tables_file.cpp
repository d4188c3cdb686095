// The tables' cache file: its layout, its atomic write, its checked read.
#include "solver/tables_file.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <system_error>

#include "solver/tables.h"

namespace solver {

namespace {

// A version of the file's layout and of the tables' meaning: a file of any
// other is built again.
constexpr std::uint32_t fileVersion = 2;
constexpr char fileMagic[8] = {'K', 'v', 'a', 'd', 'r', 'o', 'n', 'P'};
// The entries are read in pieces of this size, the stop looked at before each.
constexpr std::size_t readPiece = 1 << 20;
// A write takes well under a second; a temporary file this old was left by
// a program that died while writing it.
constexpr auto deadAfter = std::chrono::minutes(5);

constexpr std::uint64_t checksumStart = 0xcbf29ce484222325ull;  // FNV-1a
std::uint64_t checksum(std::uint64_t sum, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    sum ^= bytes[i];
    sum *= 0x100000001b3ull;
  }
  return sum;
}

void put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(char(value >> (8 * i) & 0xFF));
}

std::string randomName() {
  std::random_device random;
  return std::to_string(random()) + std::to_string(random());
}

}  // namespace

namespace tables_file {

std::string header() {
  std::string header(fileMagic, sizeof fileMagic);
  put32(header, fileVersion);
  put32(header, std::uint32_t(Tables::partition().size()));
  for (const auto& group : Tables::partition()) {
    put32(header, std::uint32_t(group.size()));
    for (const std::uint8_t tile : group) header.push_back(char(tile));
    put32(header, placements(group.size()));
  }
  return header;
}

std::uintmax_t size() {
  std::uintmax_t entries = 0;
  for (const auto& group : Tables::partition()) entries += (placements(group.size()) + 1) / 2;
  return header().size() + entries + 8;
}

bool roomFor(std::uintmax_t bytes, std::uintmax_t available, std::uintmax_t capacity) {
  const std::uintmax_t margin = std::max<std::uintmax_t>(std::uintmax_t(64) << 20, capacity / 100);
  return available >= bytes && available - bytes >= margin;
}

std::string temporaryPrefix(const std::filesystem::path& file) { return file.filename().string() + ".tmp"; }

std::string cannotKeep(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) return folder.string() + " cannot be made";
  const std::filesystem::space_info space = std::filesystem::space(folder, error);
  if (!error && !roomFor(size(), space.available, space.capacity))
    return "they would leave too little room on the disk of " + folder.string();
  const std::filesystem::path probe = folder / (temporaryPrefix(file) + randomName());
  bool written = false;
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    written = out.is_open();
  }
  std::filesystem::remove(probe, error);
  return written ? std::string() : folder.string() + " cannot be written";
}

void removeDeadTemporaries(const std::filesystem::path& file) {
  const std::string prefix = temporaryPrefix(file);
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code error;
  for (std::filesystem::directory_iterator entry(file.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0 || !entry->is_regular_file(error)) continue;
    std::error_code ignored;
    const auto written = std::filesystem::last_write_time(entry->path(), ignored);
    if (!ignored && now - written > deadAfter) std::filesystem::remove(entry->path(), ignored);
  }
}

}  // namespace tables_file

std::filesystem::path tablesFile(const std::filesystem::path& folder) { return folder / "solver-tables.bin"; }

std::optional<Tables> Tables::load(const std::filesystem::path& file, std::stop_token stop, std::string* problem) {
  const auto fail = [problem](std::string why) {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  const std::string header = tables_file::header();
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return fail("no file");
  if (size != tables_file::size()) return fail("the file's size is not that of the tables");
  std::ifstream in(file, std::ios::binary);
  std::string opening(header.size(), '\0');
  if (!in.read(opening.data(), std::streamsize(opening.size()))) return fail("the file cannot be read");
  if (opening != header) return fail("the file is not of these tables (another version or partition)");

  // Read straight into the tables, as the search reads them.
  Tables tables;
  std::uint64_t sum = checksum(checksumStart, header.data(), header.size());
  for (std::size_t at = 0; at < tables.entries_.size();) {
    if (stop.stop_requested()) return fail("stopped");
    const std::size_t piece = std::min(readPiece, tables.entries_.size() - at);
    if (!in.read(reinterpret_cast<char*>(tables.entries_.data() + at), std::streamsize(piece)))
      return fail("the file cannot be read");
    sum = checksum(sum, tables.entries_.data() + at, piece);
    at += piece;
  }
  std::uint8_t end[8];
  if (!in.read(reinterpret_cast<char*>(end), sizeof end)) return fail("the file cannot be read");
  std::uint64_t stored = 0;
  for (int i = 0; i < 8; ++i) stored |= std::uint64_t(end[i]) << (8 * i);
  if (stored != sum) return fail("the file's checksum does not match");
  if (std::string why = tables.implausible(); !why.empty()) return fail("the file holds no true tables: " + why);
  return tables;
}

bool Tables::save(const std::filesystem::path& file) const {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(file.parent_path(), error);
  if (!error && !tables_file::roomFor(tables_file::size(), space.available, space.capacity)) return false;

  const std::string header = tables_file::header();
  std::uint64_t sum = checksum(checksumStart, header.data(), header.size());
  sum = checksum(sum, entries_.data(), entries_.size());
  std::uint8_t end[8];
  for (int i = 0; i < 8; ++i) end[i] = std::uint8_t(sum >> (8 * i) & 0xFF);

  // A name of its own, so that two programs building at once never share
  // one. No flush to the disk: a file torn by a crash fails its checksum and
  // is built again.
  const std::filesystem::path temporary = file.parent_path() / (tables_file::temporaryPrefix(file) + randomName());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(header.data(), std::streamsize(header.size()));
    out.write(reinterpret_cast<const char*>(entries_.data()), std::streamsize(entries_.size()));
    out.write(reinterpret_cast<const char*>(end), sizeof end);
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, error);
  if (error && std::filesystem::exists(file)) {
    // Where a rename replaces no file, the old one (which failed its checks
    // or is older) goes first: it is only a cache.
    std::filesystem::remove(file, error);
    std::filesystem::rename(temporary, file, error);
  }
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace solver

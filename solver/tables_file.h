// The tables' cache file: a header naming the layout's version and the
// partition, every group's entries exactly as Tables holds them, and a
// checksum; written beside itself and renamed into place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace solver::tables_file {

// The file's opening bytes for our partition: all that precedes the entries.
std::string header();
// The size of a file of the tables.
std::uintmax_t size();

// Whether a file of `bytes` may be written on a disk with `available` of
// `capacity` bytes free: it must leave a margin free (the larger of 64 MiB
// and a hundredth of the disk), as the tables are only a cache, and the
// player's records and other programs need the last bytes more.
bool roomFor(std::uintmax_t bytes, std::uintmax_t available, std::uintmax_t capacity);

// Why the tables would not be kept in `file` (its folder made where
// missing): the folder cannot be made or written, or the disk would be
// left with too little room (roomFor()). Empty when they would.
std::string cannotKeep(const std::filesystem::path& file);

// Removes the temporary files beside `file` that a write cut short left:
// those older than a write could take.
void removeDeadTemporaries(const std::filesystem::path& file);

// The prefix of every temporary file's name beside `file`.
std::string temporaryPrefix(const std::filesystem::path& file);

}  // namespace solver::tables_file

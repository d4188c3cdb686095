// The solver's tables: additive pattern databases over a fixed partition of
// the 15 tiles, built by breadth-first search and kept in a cache file
// (solver/tables_file.h) in the very form the search reads them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace solver {

// The number of groups in the partition.
inline constexpr std::size_t groupCount = 3;

// The index of a placement of `k` distinct cells (cells[i] is the cell of
// the group's i-th tile): 0 to 16!/(16-k)! - 1, every number used. The i-th
// digit, to base 16 - i, is the tile's cell counted among the cells that no
// earlier tile holds. Counted by comparisons, as a popcount is a slow
// library call on processors the build may not assume.
inline std::uint32_t rankPlacement(const std::uint8_t* cells, std::size_t k) {
  std::uint32_t index = 0;
  for (std::size_t i = 0; i < k; ++i) {
    unsigned below = 0;
    for (std::size_t j = 0; j < i; ++j) below += cells[j] < cells[i];
    index = index * std::uint32_t(16 - i) + (cells[i] - below);
  }
  return index;
}

// The number of placements of `k` tiles: 16!/(16-k)!.
constexpr std::uint32_t placements(std::size_t k) {
  std::uint32_t n = 1;
  for (std::size_t i = 0; i < k; ++i) n *= std::uint32_t(16 - i);
  return n;
}

// One group of the partition: its tiles, and where its entries start in
// Tables::entries(). For every placement of the tiles, by rankPlacement(),
// the entry holds the fewest slides of these tiles alone (the other tiles'
// slides are free) that bring them home, as half its excess over the
// tiles' Manhattan distance: an even number, as each slide of a group tile
// changes that by one. Four bits an entry, two a byte, the even placement in
// the low four bits; at most 6 in our groups, and any more would be cut to
// 15, which keeps the estimate a lower bound.
struct Pattern {
  std::vector<std::uint8_t> tiles;
  std::size_t offset = 0;  // in bytes
};

class Tables {
 public:
  // The partition's groups, in the order of patterns().
  static const std::array<std::vector<std::uint8_t>, groupCount>& partition();

  // Builds every table; nothing when `stop` is asked for first.
  static std::optional<Tables> build(std::stop_token stop = {});

  // The tables read from a file, or nothing when it is missing, damaged,
  // truncated, of another version or partition, holds what no true table
  // holds, or `stop` is asked for first. `problem` says why.
  static std::optional<Tables> load(const std::filesystem::path& file, std::stop_token stop = {},
                                    std::string* problem = nullptr);

  // Writes the tables to `file` atomically (a temporary file beside it,
  // renamed over it); false when that fails or would leave the disk nearly
  // full.
  bool save(const std::filesystem::path& file) const;

  const std::vector<Pattern>& patterns() const { return patterns_; }
  // Every group's entries, one after the other: what the file holds
  // between its header and its checksum.
  std::span<const std::uint8_t> entries() const { return entries_; }
  std::size_t bytes() const { return entries_.size(); }

  // Group g's entry of the placement `rank`.
  int half(std::size_t g, std::uint32_t rank) const {
    return entries_[patterns_[g].offset + (rank >> 1)] >> ((rank & 1u) * 4) & 15;
  }
  // Group g's fewest slides with its tiles on `cells`.
  int distance(std::size_t g, const std::uint8_t* cells) const;

  // Why the entries are not those of true tables (the goal's, the bounds,
  // those of the placements a few slides from the goal); empty when they
  // pass.
  std::string implausible() const;

 private:
  // The groups of the partition, their entries all zero.
  Tables();

  std::vector<Pattern> patterns_;
  std::vector<std::uint8_t> entries_;
};

// The cache file's name inside the cache folder.
std::filesystem::path tablesFile(const std::filesystem::path& folder);

// The tables from the cache folder; when the file there is missing or fails
// its checks, they are built and the file (re)written where the folder can
// be written and the disk has room. Nothing when `stop` is asked for before
// they are ready. `built` tells whether they were built. Before a build,
// `building` is told why its tables will not be kept ("" when they will).
// Temporary files that a build cut short left in the folder are removed.
std::optional<Tables> loadOrBuildTables(const std::filesystem::path& folder, std::stop_token stop = {},
                                        bool* built = nullptr,
                                        const std::function<void(const std::string& notKept)>& building = {});

// The per-user cache folder: $XDG_CACHE_HOME/kvadron or ~/.cache/kvadron, and
// %LOCALAPPDATA%\Kvadron on Windows. Empty when none can be found.
std::filesystem::path defaultCacheFolder();

}  // namespace solver

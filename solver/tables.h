// The solver's tables: additive pattern databases over a fixed partition of
// the 15 tiles, built by breadth-first search and kept in a cache file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace solver {

// One group of the partition: its tiles, and for every placement of them
// on the board the fewest slides of these tiles alone (the other tiles'
// slides are free) that bring them home.
struct Pattern {
  std::vector<std::uint8_t> tiles;
  std::vector<std::uint8_t> distance;  // by placementIndex()
  // The same distances as the search reads them, by cellsIndex(): 16^K
  // entries (those of two tiles on one cell unused), so that a slide changes
  // the index by an addition alone; two a byte, the even index in the low
  // four bits, each half the distance's excess over the group's Manhattan
  // distance (an even number, as each slide of a group tile changes that by
  // one; at most 12 in our groups, and any more is cut to 30, which keeps
  // the estimate a lower bound), so the table is small enough to stay
  // mostly in the processor's caches. Made from `distance` at build and
  // load, not kept in the file.
  std::vector<std::uint8_t> byCells;
};

// The index of a placement in Pattern::byCells: the cells as the digits of
// a number to base 16, the first tile's the highest (as in placementIndex(),
// so that the placements in the order of one come in that of the other).
inline std::uint32_t cellsIndex(const std::uint8_t* cells, std::size_t k) {
  std::uint32_t index = 0;
  for (std::size_t i = 0; i < k; ++i) index = index << 4 | cells[i];
  return index;
}

// The index of a placement of `k` distinct cells (cells[i] is the cell of
// the group's i-th tile): 0 to 16!/(16-k)! - 1. Counted by comparisons, as a
// popcount is a slow library call on processors the build may not assume.
inline std::uint32_t rankPlacement(const std::uint8_t* cells, std::size_t k) {
  std::uint32_t index = 0;
  for (std::size_t i = 0; i < k; ++i) {
    unsigned below = 0;
    for (std::size_t j = 0; j < i; ++j) below += cells[j] < cells[i];
    index = index * std::uint32_t(16 - i) + (cells[i] - below);
  }
  return index;
}

// The same for a count known when compiling, whose loops unroll.
template <std::size_t K>
inline std::uint32_t placementIndex(const std::uint8_t* cells) {
  return rankPlacement(cells, K);
}

inline std::uint32_t placementIndex(const std::uint8_t* cells, std::size_t k) {
  switch (k) {
    case 3:
      return placementIndex<3>(cells);
    case 6:
      return placementIndex<6>(cells);
    default:
      return rankPlacement(cells, k);
  }
}

class Tables {
 public:
  // The partition's groups, in the order of patterns().
  static const std::vector<std::vector<std::uint8_t>>& partition();

  // Builds every table; nothing when `stop` is asked for first.
  static std::optional<Tables> build(std::stop_token stop = {});

  // The tables read from a file, or nothing when it is missing, damaged,
  // truncated, of another version or partition. `problem` says why.
  static std::optional<Tables> load(const std::filesystem::path& file, std::string* problem = nullptr);

  // Writes the tables to `file` atomically (a temporary file beside it,
  // renamed over it); false when that fails.
  bool save(const std::filesystem::path& file) const;

  const std::vector<Pattern>& patterns() const { return patterns_; }
  std::size_t bytes() const;

 private:
  std::vector<Pattern> patterns_;
};

// The cache file's name inside the cache folder.
std::filesystem::path tablesFile(const std::filesystem::path& folder);

// The tables from the cache folder; when the file there is missing or fails
// its checks, they are built and the file (re)written. Nothing when `stop`
// is asked for before they are ready. `built` tells whether they were built.
std::optional<Tables> loadOrBuildTables(const std::filesystem::path& folder, std::stop_token stop = {},
                                        bool* built = nullptr);

// The per-user cache folder: $XDG_CACHE_HOME/kvadron or ~/.cache/kvadron, and
// %LOCALAPPDATA%\Kvadron on Windows. Empty when none can be found.
std::filesystem::path defaultCacheFolder();

}  // namespace solver

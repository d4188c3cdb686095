// The pattern databases: their breadth-first build, the checks of what true
// tables hold, and the cache that keeps them between runs.
#include "solver/tables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <system_error>
#if !defined(_WIN32)
#include <sys/mman.h>
#endif

#include "solver/board.h"
#include "solver/tables_file.h"

namespace solver {

namespace {

// A build's sweep looks at its stop once in this many placements and one.
constexpr std::uint32_t stopEvery = 0x3FFF;
// The most an entry of our partition holds (Pattern): a file with more is
// not of true tables.
constexpr int largestHalf = 6;
// The depth of the short breadth-first search whose placements a loaded
// file's entries must match exactly.
constexpr int checkedDepth = 7;

void placementCells(std::uint32_t index, std::size_t k, std::uint8_t* cells) {
  unsigned digit[16];
  for (std::size_t i = k; i-- > 0;) {
    digit[i] = index % std::uint32_t(16 - i);
    index /= std::uint32_t(16 - i);
  }
  unsigned used = 0;
  for (std::size_t i = 0; i < k; ++i) {
    // The digit[i]-th cell, counted from 0, that no earlier tile holds.
    unsigned cell = 0;
    for (unsigned left = digit[i];; ++cell)
      if (!(used >> cell & 1u) && left-- == 0) break;
    cells[i] = std::uint8_t(cell);
    used |= 1u << cell;
  }
}

inline void prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// The cells of `open` that the empty cell reaches from `start` without
// moving a tile of the group.
std::uint16_t reachable(std::uint16_t open, int start) {
  unsigned reached = 1u << start, before = 0;
  while (reached != before) {
    before = reached;
    reached |= ((before << 1) & 0xEEEEu) | ((before >> 1) & 0x7777u) | (before << 4) | (before >> 4);
    reached &= open;
  }
  return std::uint16_t(reached);
}

// Memory for a build's marks, all zero, given back to the system when freed.
// The C library on Linux keeps a large block freed by a thread for that
// thread's next allocations, resident for good (four times the tables);
// Windows' heap maps and unmaps blocks this large itself.
template <typename T>
class Scratch {
 public:
  explicit Scratch(std::size_t count) : bytes_(count * sizeof(T)) {
#if defined(_WIN32)
    data_ = new T[count]();
#else
    void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<T*>(memory);
#endif
  }
  ~Scratch() {
#if defined(_WIN32)
    delete[] data_;
#else
    munmap(data_, bytes_);
#endif
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  T& operator[](std::size_t i) { return data_[i]; }

 private:
  std::size_t bytes_;
  T* data_ = nullptr;
};

int manhattan(const std::vector<std::uint8_t>& tiles, const std::uint8_t* cells) {
  int sum = 0;
  for (std::size_t i = 0; i < tiles.size(); ++i) sum += tileDistance(tiles[i], cells[i]);
  return sum;
}

unsigned heldCells(const std::uint8_t* cells, std::size_t k) {
  unsigned held = 0;
  for (std::size_t i = 0; i < k; ++i) held |= 1u << cells[i];
  return held;
}

// Fewest slides of the group's tiles, for every placement of them, by a
// breadth-first search outward from the goal over (placement, the empty
// cell's area): the empty cell wanders its area freely (other tiles' slides
// cost nothing) and each slide of a group tile into it costs one. A
// placement's distance is that of its nearest area, found when the search
// first reaches it, and written into `entries` at once.
//
// Each slide of a group tile changes the tiles' Manhattan distance by one,
// so every area of a placement lies at a depth of the parity of the
// placement's Manhattan distance. So one set of cells per placement holds
// the areas reached but not yet searched from: those of the depth searched
// now on placements of its parity, those of the next on the others. A
// sweep over the placements searches from the first.
template <std::size_t k>
bool buildGroup(const std::vector<std::uint8_t>& tiles, std::uint8_t* entries, std::stop_token stop) {
  const std::uint32_t count = placements(k);
  // Per placement: the empty cells of the areas searched from, and cells of
  // the areas reached but not yet searched from. Side by side, as each
  // slide's target is looked up in both.
  struct Marks {
    std::uint16_t done, open;  // all zero at first (Scratch)
  };
  Scratch<Marks> marks(count);

  std::uint8_t cells[16];
  for (std::size_t i = 0; i < k; ++i) cells[i] = std::uint8_t(tiles[i] - 1);
  const std::uint32_t goal = rankPlacement(cells, k);
  marks[goal].open = 1u << 15;
  for (int depth = 0;; ++depth) {
    bool more = false;
    for (std::uint32_t rank = 0; rank < count; ++rank) {
      if ((rank & stopEvery) == 0 && stop.stop_requested()) return false;
      Marks& mark = marks[rank];
      unsigned empty = mark.open;
      if (!empty) continue;
      placementCells(rank, k, cells);
      if ((manhattan(tiles, cells) - depth) & 1) continue;  // of the next depth
      mark.open = 0;
      empty &= ~unsigned(mark.done);
      const unsigned held = heldCells(cells, k);
      while (empty) {
        const std::uint16_t area = reachable(std::uint16_t(~held), std::countr_zero(empty));
        empty &= ~unsigned(area);
        mark.done |= area;
        // Every slide of a group tile into the area, its target looked up
        // ahead of use: the lookups are far apart in memory, and waiting for
        // each in turn took most of the build.
        std::uint32_t targets[4 * 16];
        std::uint8_t froms[4 * 16], intos[4 * 16], moved[4 * 16];
        std::size_t slides = 0;
        for (std::size_t i = 0; i < k; ++i) {
          const std::uint8_t from = cells[i];
          for (unsigned into = besideCells[from] & area; into; into &= into - 1) {
            cells[i] = std::uint8_t(std::countr_zero(into));
            targets[slides] = rankPlacement(cells, k);
            prefetch(&marks[targets[slides]]);
            moved[slides] = std::uint8_t(i);
            intos[slides] = cells[i];
            froms[slides++] = from;
          }
          cells[i] = from;
        }
        for (std::size_t s = 0; s < slides; ++s) {
          const std::uint32_t target = targets[s];
          const std::uint8_t from = froms[s];
          Marks& reached = marks[target];
          if (reached.done >> from & 1u) continue;
          if (reached.done == 0 && reached.open == 0) {
            // First reached: its distance.
            const std::size_t i = moved[s];
            cells[i] = intos[s];
            const int half = std::min((depth + 1 - manhattan(tiles, cells)) / 2, 15);
            entries[target >> 1] |= std::uint8_t(half << ((target & 1u) * 4));
            cells[i] = from;
          }
          reached.open |= std::uint16_t(1u << from);
          more = true;
        }
      }
    }
    if (!more) break;
  }
  return true;
}

// The same for any group of ours: the size of each is known when compiling,
// so that the ranks' loops unroll (a build a seventh faster).
bool buildPattern(const std::vector<std::uint8_t>& tiles, std::uint8_t* entries, std::stop_token stop) {
  switch (tiles.size()) {
    case 3:
      return buildGroup<3>(tiles, entries, stop);
    case 6:
      return buildGroup<6>(tiles, entries, stop);
  }
  throw std::logic_error("solver: a group of the partition has a size the build is not compiled for");
}

}  // namespace

const std::array<std::vector<std::uint8_t>, groupCount>& Tables::partition() {
  // The left two columns' six, the right bottom six, and 2 to 4: groups of
  // tiles near each other, whose slides get in each other's way most.
  // Never destroyed: a search thread may still read it while the program
  // ends through exit().
  static const auto* const groups =
      new std::array<std::vector<std::uint8_t>, groupCount>{{{1, 5, 6, 9, 10, 13}, {7, 8, 11, 12, 14, 15}, {2, 3, 4}}};
  return *groups;
}

Tables::Tables() {
  std::size_t offset = 0;
  for (const auto& group : partition()) {
    patterns_.push_back({group, offset});
    offset += (placements(group.size()) + 1) / 2;
  }
  entries_.assign(offset, 0);
}

std::optional<Tables> Tables::build(std::stop_token stop) {
  std::optional<Tables> tables = Tables();
  for (std::size_t g = 0; g < groupCount && tables; ++g)
    if (!buildPattern(tables->patterns_[g].tiles, tables->entries_.data() + tables->patterns_[g].offset, stop))
      tables.reset();
  return tables;
}

int Tables::distance(std::size_t g, const std::uint8_t* cells) const {
  const auto& tiles = patterns_[g].tiles;
  return manhattan(tiles, cells) + 2 * half(g, rankPlacement(cells, tiles.size()));
}

std::string Tables::implausible() const {
  for (std::size_t g = 0; g < groupCount; ++g) {
    const auto& tiles = patterns_[g].tiles;
    const std::size_t k = tiles.size();
    const std::uint32_t count = placements(k);
    const std::string group = "group " + std::to_string(g + 1);
    for (std::uint32_t at = 0; at < (count + 1) / 2; ++at) {
      const std::uint8_t pair = entries_[patterns_[g].offset + at];
      if ((pair & 15) > largestHalf || (pair >> 4) > largestHalf) return group + ": an entry beyond the tables' bounds";
    }
    // A short breadth-first search from the goal, over the placements and
    // the empty cell's area (by its first cell): every placement it reaches
    // first at a depth must have that distance.
    std::uint8_t cells[16];
    for (std::size_t i = 0; i < k; ++i) cells[i] = std::uint8_t(tiles[i] - 1);
    if (distance(g, cells) != 0) return group + ": the goal's entry is not 0";
    // Flat arrays, not a node a state: this runs at every start, and what
    // it holds while it runs counts in the game's peak memory.
    const auto key = [k](const std::uint8_t* at, unsigned areaStart) {
      return rankPlacement(at, k) << 4 | areaStart;
    };
    struct Found {
      std::uint32_t key;
      std::uint8_t empty;
      std::array<std::uint8_t, 8> cells;  // the largest group has 6 tiles
    };
    assert(k <= 8);
    std::vector<std::uint32_t> seen{
        key(cells, unsigned(std::countr_zero(unsigned(reachable(std::uint16_t(~heldCells(cells, k)), 15)))))};
    std::vector<Found> layer{{seen[0], 15, {}}}, next;
    std::copy(cells, cells + k, layer[0].cells.begin());
    // Each placement with the depth at which the search first reached it.
    std::vector<std::uint64_t> placementDepth{std::uint64_t(rankPlacement(cells, k)) << 8};
    for (int depth = 1; depth <= checkedDepth; ++depth) {
      next.clear();
      for (Found& state : layer) {
        std::uint8_t* at = state.cells.data();
        const unsigned held = heldCells(at, k);
        const unsigned area = reachable(std::uint16_t(~held), state.empty);
        for (std::size_t i = 0; i < k; ++i) {
          const std::uint8_t from = at[i];
          for (unsigned into = besideCells[from] & area; into; into &= into - 1) {
            at[i] = std::uint8_t(std::countr_zero(into));
            const unsigned newArea = reachable(std::uint16_t(~((held & ~(1u << from)) | 1u << at[i])), from);
            next.push_back({key(at, unsigned(std::countr_zero(newArea))), from, state.cells});
            at[i] = from;
          }
        }
      }
      // The states new at this depth, each once.
      std::sort(next.begin(), next.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
      next.erase(std::unique(next.begin(), next.end(), [](const Found& a, const Found& b) { return a.key == b.key; }),
                 next.end());
      std::erase_if(next, [&seen](const Found& state) { return std::binary_search(seen.begin(), seen.end(), state.key); });
      const std::size_t before = seen.size();
      for (const Found& state : next) {
        seen.push_back(state.key);
        placementDepth.push_back(std::uint64_t(state.key >> 4) << 8 | unsigned(depth));
      }
      std::inplace_merge(seen.begin(), seen.begin() + std::ptrdiff_t(before), seen.end());
      std::swap(layer, next);
    }
    // Sorted, each placement's first entry holds its smallest depth.
    std::sort(placementDepth.begin(), placementDepth.end());
    for (std::size_t i = 0; i < placementDepth.size(); ++i) {
      const std::uint32_t rank = std::uint32_t(placementDepth[i] >> 8);
      if (i > 0 && std::uint32_t(placementDepth[i - 1] >> 8) == rank) continue;
      const int depth = int(placementDepth[i] & 0xFF);
      placementCells(rank, k, cells);
      if (distance(g, cells) != depth)
        return group + ": a placement " + std::to_string(depth) + " slides from the goal has another entry";
    }
  }
  return {};
}

std::optional<Tables> loadOrBuildTables(const std::filesystem::path& folder, std::stop_token stop, bool* built,
                                        const std::function<void(const std::string& notKept)>& building) {
  if (built) *built = false;
  const std::filesystem::path file = folder.empty() ? std::filesystem::path() : tablesFile(folder);
  if (!folder.empty()) {
    tables_file::removeDeadTemporaries(file);
    if (auto tables = Tables::load(file, stop)) return tables;
    if (stop.stop_requested()) return std::nullopt;
  }
  std::string notKept = folder.empty() ? "there is no cache folder" : tables_file::cannotKeep(file);
  if (building) building(notKept);
  auto tables = Tables::build(stop);
  if (!tables) return std::nullopt;
  if (built) *built = true;
  // Without a cache the tables still serve this run.
  if (notKept.empty()) tables->save(file);
  return tables;
}

std::filesystem::path defaultCacheFolder() {
#ifdef _WIN32
  if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local)
    return std::filesystem::path(local) / L"Kvadron";
  return {};
#else
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache && std::filesystem::path(cache).is_absolute())
    return std::filesystem::path(cache) / "kvadron";
  if (const char* home = std::getenv("HOME"); home && std::filesystem::path(home).is_absolute())
    return std::filesystem::path(home) / ".cache" / "kvadron";
  return {};
#endif
}

}  // namespace solver

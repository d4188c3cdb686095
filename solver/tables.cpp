// The pattern databases: their breadth-first build, their file and its cache.
#include "solver/tables.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace solver {

namespace {

// A version of the file's layout and of the tables' meaning: a file of any
// other is built again.
constexpr std::uint32_t fileVersion = 1;
constexpr char fileMagic[8] = {'K', 'v', 'a', 'd', 'r', 'o', 'n', 'P'};
// No file of ours comes near this; a larger one is not read into memory.
constexpr std::uintmax_t largestFile = 64u << 20;

std::uint32_t placements(std::size_t k) {
  std::uint32_t n = 1;
  for (std::size_t i = 0; i < k; ++i) n *= std::uint32_t(16 - i);
  return n;
}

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

// The cells beside each cell, as a set of 16 bits.
constexpr std::array<std::uint16_t, 16> besideCells = [] {
  std::array<std::uint16_t, 16> sets{};
  for (int cell = 0; cell < 16; ++cell) {
    unsigned set = 0;
    if (cell % 4 > 0) set |= 1u << (cell - 1);
    if (cell % 4 < 3) set |= 1u << (cell + 1);
    if (cell >= 4) set |= 1u << (cell - 4);
    if (cell < 12) set |= 1u << (cell + 4);
    sets[std::size_t(cell)] = std::uint16_t(set);
  }
  return sets;
}();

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

// Fewest slides of the group's tiles, for every placement of them, by a
// breadth-first search outward from the goal over (placement, the empty
// cell's area): the empty cell wanders its area freely (other tiles' slides
// cost nothing) and each slide of a group tile into it costs one. A
// placement's distance is that of its nearest area.
std::optional<Pattern> buildPattern(const std::vector<std::uint8_t>& tiles, std::stop_token stop) {
  const std::size_t k = tiles.size();
  const std::uint32_t count = placements(k);
  // Per placement: the empty cells whose areas are done, and those reached
  // at the depth being searched and at the next one.
  struct Marks {
    std::uint16_t done = 0;
    std::uint16_t reached[2] = {0, 0};
  };
  std::vector<Marks> marks(count);
  Pattern pattern{tiles, std::vector<std::uint8_t>(count, 0xFF), {}};

  std::uint8_t cells[16];
  for (std::size_t i = 0; i < k; ++i) cells[i] = std::uint8_t(tiles[i] - 1);
  marks[placementIndex(cells, k)].reached[0] = 1u << 15;
  for (unsigned depth = 0;; ++depth) {
    const unsigned now = depth & 1u, next = now ^ 1u;
    bool more = false;
    for (std::uint32_t index = 0; index < count; ++index) {
      if ((index & 0x3FFFu) == 0 && stop.stop_requested()) return std::nullopt;
      Marks& mark = marks[index];
      unsigned empty = mark.reached[now] & ~mark.done;
      mark.reached[now] = 0;
      if (!empty) continue;
      placementCells(index, k, cells);
      unsigned held = 0;
      for (std::size_t i = 0; i < k; ++i) held |= 1u << cells[i];
      if (pattern.distance[index] == 0xFF) pattern.distance[index] = std::uint8_t(depth);
      while (empty) {
        const std::uint16_t area = reachable(std::uint16_t(~held), std::countr_zero(empty));
        mark.done |= area;
        empty &= ~unsigned(area);
        // Every slide of a group tile into the area, its target looked up
        // ahead of use: the lookups are far apart in memory, and waiting for
        // each in turn took most of the build.
        std::uint32_t targets[4 * 16];
        std::uint8_t froms[4 * 16];
        std::size_t slides = 0;
        for (std::size_t i = 0; i < k; ++i) {
          const std::uint8_t from = cells[i];
          for (unsigned into = besideCells[from] & area; into; into &= into - 1) {
            cells[i] = std::uint8_t(std::countr_zero(into));
            targets[slides] = placementIndex(cells, k);
            prefetch(&marks[targets[slides]]);
            froms[slides++] = from;
          }
          cells[i] = from;
        }
        for (std::size_t s = 0; s < slides; ++s) {
          Marks& target = marks[targets[s]];
          if (!(target.done >> froms[s] & 1u)) {
            target.reached[next] |= std::uint16_t(1u << froms[s]);
            more = true;
          }
        }
      }
    }
    if (!more) break;
  }
  return pattern;
}

// Fills pattern.byCells from pattern.distance. The placements in the order
// of placementIndex() are those of their cells in lexicographic order, so a
// walk over the cells, the first tile's slowest, meets them one after the
// other (and writes in the order of cellsIndex() too, near each other).
void spread(Pattern& pattern) {
  const std::size_t k = pattern.tiles.size();
  pattern.byCells.assign(std::size_t(1) << (4 * k - 1), 0);
  const std::uint8_t* next = pattern.distance.data();
  std::uint8_t* const out = pattern.byCells.data();
  const auto away = [&pattern](std::size_t i, unsigned cell) {
    const int home = pattern.tiles[i] - 1;
    return std::abs(home / 4 - int(cell) / 4) + std::abs(home % 4 - int(cell) % 4);
  };
  // `manhattan`: the distance of the tiles before the i-th from home.
  const auto place = [&](auto& self, std::size_t i, unsigned used, std::uint32_t index, int manhattan) -> void {
    if (i + 1 == k) {
      for (unsigned cell = 0; cell < 16; ++cell)
        if (!(used >> cell & 1u)) {
          const std::uint32_t at = index << 4 | cell;
          const int half = std::min((*next++ - manhattan - away(i, cell)) / 2, 15);
          out[at >> 1] |= std::uint8_t(half << ((at & 1u) * 4));
        }
      return;
    }
    for (unsigned cell = 0; cell < 16; ++cell)
      if (!(used >> cell & 1u))
        self(self, i + 1, used | 1u << cell, index << 4 | cell, manhattan + away(i, cell));
  };
  if (k > 0) place(place, 0, 0, 0, 0);
}

std::uint64_t checksum(const char* bytes, std::size_t size) {
  std::uint64_t sum = 0xcbf29ce484222325ull;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) {
    sum ^= std::uint8_t(bytes[i]);
    sum *= 0x100000001b3ull;
  }
  return sum;
}

void put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(char(value >> (8 * i) & 0xFF));
}

// The file's opening bytes for our partition: all that precedes the tables.
std::string fileHeader() {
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

}  // namespace

const std::vector<std::vector<std::uint8_t>>& Tables::partition() {
  // The left two columns' six, the right bottom six, and 2 to 4: groups of
  // tiles near each other, whose slides get in each other's way most.
  // Never destroyed: a search thread may still read it while the program
  // ends through exit().
  static const auto* const groups =
      new std::vector<std::vector<std::uint8_t>>{{1, 5, 6, 9, 10, 13}, {7, 8, 11, 12, 14, 15}, {2, 3, 4}};
  return *groups;
}

std::optional<Tables> Tables::build(std::stop_token stop) {
  Tables tables;
  for (const auto& group : partition()) {
    auto pattern = buildPattern(group, stop);
    if (!pattern) return std::nullopt;
    spread(*pattern);
    tables.patterns_.push_back(std::move(*pattern));
  }
  return tables;
}

std::size_t Tables::bytes() const {
  std::size_t sum = 0;
  for (const Pattern& pattern : patterns_) sum += pattern.distance.size() + pattern.byCells.size();
  return sum;
}

std::optional<Tables> Tables::load(const std::filesystem::path& file, std::string* problem) {
  const auto fail = [problem](const char* why) {
    if (problem) *problem = why;
    return std::nullopt;
  };
  const std::string header = fileHeader();
  std::size_t expected = header.size() + 8;
  for (const auto& group : partition()) expected += placements(group.size());

  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return fail("no file");
  if (size > largestFile || size != expected) return fail("the file's size is not that of the tables");
  std::ifstream in(file, std::ios::binary);
  std::string bytes(std::size_t(size), '\0');
  if (!in.read(bytes.data(), std::streamsize(size))) return fail("the file cannot be read");
  if (bytes.compare(0, header.size(), header) != 0)
    return fail("the file is not of these tables (another version or partition)");
  std::uint64_t stored = 0;
  for (int i = 0; i < 8; ++i) stored |= std::uint64_t(std::uint8_t(bytes[expected - 8 + std::size_t(i)])) << (8 * i);
  if (stored != checksum(bytes.data(), expected - 8)) return fail("the file's checksum does not match");

  Tables tables;
  std::size_t at = header.size();
  for (const auto& group : partition()) {
    const std::size_t count = placements(group.size());
    tables.patterns_.push_back({group, std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(at),
                                                                 bytes.begin() + std::ptrdiff_t(at + count)),
                                 {}});
    spread(tables.patterns_.back());
    at += count;
  }
  return tables;
}

bool Tables::save(const std::filesystem::path& file) const {
  std::string bytes = fileHeader();
  for (const Pattern& pattern : patterns_) bytes.append(pattern.distance.begin(), pattern.distance.end());
  const std::uint64_t sum = checksum(bytes.data(), bytes.size());
  for (int i = 0; i < 8; ++i) bytes.push_back(char(sum >> (8 * i) & 0xFF));

  // A name of its own, so that two programs building at once never share
  // one. No flush to the disk: a file torn by a crash fails its checksum and
  // is built again.
  std::random_device random;
  std::filesystem::path temporary = file;
  temporary += ".tmp" + std::to_string(random()) + std::to_string(random());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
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

std::filesystem::path tablesFile(const std::filesystem::path& folder) { return folder / "solver-tables.bin"; }

std::optional<Tables> loadOrBuildTables(const std::filesystem::path& folder, std::stop_token stop, bool* built) {
  if (built) *built = false;
  if (!folder.empty())
    if (auto tables = Tables::load(tablesFile(folder))) return tables;
  auto tables = Tables::build(stop);
  if (!tables) return std::nullopt;
  if (built) *built = true;
  if (!folder.empty()) {
    // Without a cache the tables still serve this run.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    tables->save(tablesFile(folder));
  }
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
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / "kvadron";
  return {};
#endif
}

}  // namespace solver

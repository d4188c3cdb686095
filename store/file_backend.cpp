// The registry key kept in a .reg file, for systems without a Windows registry.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "store/backend.h"
#include "store/regfile.h"

namespace store {

std::filesystem::path defaultRegFile() {
  std::filesystem::path config;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      const passwd* user = getpwuid(getuid());
      home = user != nullptr ? user->pw_dir : "";
    }
    config = std::filesystem::path(home) / ".config";
  }
  return config / "Norvane" / "kvadron.reg";
}

}  // namespace store

namespace store::detail {

namespace {

namespace fs = std::filesystem;

// A file larger than this is no key of ours; it is set aside like a damaged one.
constexpr off_t largestRegFile = 16 << 20;
// The temporary file of a save is the key file's name and this, then six characters.
constexpr std::string_view temporaryMark = ".tmp-";

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// Which file is on disk: ours as we last read or wrote it, or another.
struct FileStamp {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;

  explicit FileStamp(const struct stat& status)
      : device(status.st_dev), inode(status.st_ino), size(status.st_size), modified(status.st_mtim) {}
  bool operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// All of an open file, up to `limit` bytes; none when it cannot be read or is larger.
std::optional<std::vector<std::uint8_t>> readAll(int fd, std::size_t sizeHint, std::size_t limit) {
  std::vector<std::uint8_t> bytes(sizeHint);
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file may have grown
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (filled > limit) return std::nullopt;
  }
  bytes.resize(filled);
  return bytes;
}

// The file a path names once its symbolic links are followed, also when the
// last one points to a file that does not exist yet; none for a link loop or
// a link that cannot be read.
std::optional<fs::path> followLinks(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {  // the system's own limit
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

// Holds the key file's folder locked against the saves of other running
// copies of the game for as long as it lives. Where the folder cannot be
// opened or the file system has no locks, saves go on unserialised, as they
// must go on somehow; held() is false only while another copy saves for
// longer than a save may wait.
class FolderLock {
 public:
  FolderLock(const fs::path& folder, std::chrono::milliseconds patience)
      : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_.get() < 0) return;
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locks here
      if (std::chrono::steady_clock::now() > giveUp) {
        held_ = false;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  bool held() const { return held_; }
  int folder() const { return fd_.get(); }  // -1 when it could not be opened

 private:
  FileDescriptor fd_;
  bool held_ = true;
};

class FileKeyBackend final : public KeyBackend {
 public:
  FileKeyBackend(fs::path file, std::u16string sectionPath, std::function<bool()> beforeReplace,
                 std::chrono::milliseconds lockPatience)
      : file_(std::move(file)),
        sectionPath_(std::move(sectionPath)),
        beforeReplace_(std::move(beforeReplace)),
        lockPatience_(lockPatience) {}

  // False when the file is there but cannot be read: then it must not be replaced.
  bool load() {
    const FileDescriptor fd(::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    stamp_ = FileStamp(status);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (status.st_size > largestRegFile) {
      damaged_ = true;
    } else {
      bytes = readAll(fd.get(), static_cast<std::size_t>(status.st_size), largestRegFile);
      if (!bytes) return false;  // a read error, or a file that grew past all reason meanwhile
      ParsedRegFile parsed = parseRegFile(*bytes);
      document_ = std::move(parsed.document);
      damaged_ = parsed.damaged;
    }
    // Kept at once, so that the player can be told where.
    if (damaged_) damagedFileKept_ = keepDamagedFile(bytes ? &*bytes : nullptr);
    return true;
  }

  std::optional<RawValue> query(std::u16string_view name) const override {
    const RegDocument& document = staged_ ? *staged_ : document_;
    const RegSection* section = findSection(document, sectionPath_);
    const RegValue* value = section != nullptr ? findValue(*section, name) : nullptr;
    if (value == nullptr) return std::nullopt;
    return value->data;
  }

  // The value joins the new key, which commit() writes whole.
  bool store(std::u16string_view name, const RawValue& value) override {
    // No line of a .reg file can hold such a name.
    if (name.find_first_of(std::u16string_view(u"\0\r\n", 3)) != std::u16string_view::npos) return false;
    try {
      if (!staged_) staged_ = document_;
      if (!firstWritten_) firstWritten_ = std::u16string(name);
      if (!firstChanged_ && query(name) != value) firstChanged_ = std::u16string(name);
      setValue(*staged_, sectionPath_, name, value);
      return true;
    } catch (const std::exception&) {  // out of memory
      return false;
    }
  }

  std::optional<std::u16string> commit() override {
    if (!staged_) return std::nullopt;
    std::optional<RegDocument> staged = std::exchange(staged_, std::nullopt);
    const std::u16string failed = firstChanged_.value_or(firstWritten_.value_or(u""));
    firstChanged_.reset();
    firstWritten_.reset();
    try {
      if (unchangedOnDisk(*staged)) {
        // Nothing to write; the leftovers of a crash go all the same.
        if (const FolderLock lock(file_.parent_path(), lockPatience_); lock.held()) removeLeftTemporaryFiles();
        return std::nullopt;
      }
      auto stamp = replaceFile(formatRegFile(*staged));
      if (!stamp) return failed;
      document_ = std::move(*staged);
      stamp_ = stamp;
      damaged_ = false;
      return std::nullopt;
    } catch (const std::exception&) {  // out of memory, or a path the file system refuses
      return failed;
    }
  }

  std::optional<fs::path> damagedFile() const override {
    if (!damaged_ && !damagedFileKept_) return std::nullopt;
    return damagedFileKept_.value_or(file_);  // not set aside yet: the original is still in its place
  }

 private:
  // A save that changes nothing writes nothing, as long as the file on disk
  // is the one we read and it was read whole.
  bool unchangedOnDisk(const RegDocument& staged) const {
    if (damaged_ || !stamp_ || staged != document_) return false;
    struct stat status {};
    return ::stat(file_.c_str(), &status) == 0 && FileStamp(status) == *stamp_;
  }

  // Writes the whole new file beside the old one, flushes it, renames it
  // over the old one and flushes the folder: at any moment the old file or
  // the new one is there, whole.
  std::optional<FileStamp> replaceFile(std::span<const std::uint8_t> bytes) {
    std::error_code error;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), error);
    if (error) return std::nullopt;
    const FolderLock lock(file_.parent_path(), lockPatience_);
    if (!lock.held()) return std::nullopt;
    removeLeftTemporaryFiles();
    if (damaged_ && !damagedFileKept_) {
      damagedFileKept_ = keepDamagedFile(nullptr);
      if (!damagedFileKept_) return std::nullopt;  // the original must never be lost
    }
    std::string temporary = file_.string() + std::string(temporaryMark) + "XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat status {};
    bool written = true;
    if (::stat(file_.c_str(), &status) == 0) written = ::fchmod(fd.get(), status.st_mode & 07777) == 0;
    written = written && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0 && ::fstat(fd.get(), &status) == 0;
    written = fd.close() && written;
    if (written && beforeReplace_) written = beforeReplace_();
    if (!written || ::rename(temporary.c_str(), file_.c_str()) != 0) {
      ::unlink(temporary.c_str());
      return std::nullopt;
    }
    // The rename is done: a folder that cannot be flushed changes nothing of that.
    if (lock.folder() >= 0) ::fsync(lock.folder());
    return FileStamp(status);
  }

  // Temporary files of saves that a crash cut short. Called with the folder
  // locked: no other copy of the game is saving, so none of them is in use.
  void removeLeftTemporaryFiles() const {
    const std::string prefix = file_.filename().string() + std::string(temporaryMark);
    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
  }

  // Keeps the file we could not read whole under a name that says so, and
  // never overwrites such a file. Linked rather than copied, so that the
  // key's own name is never missing; written from `bytes` (or copied) where
  // the file system cannot link. A file kept earlier by this or another
  // start of the game is found again, not kept twice.
  std::optional<fs::path> keepDamagedFile(const std::vector<std::uint8_t>* bytes) const {
    struct stat original {};
    if (::stat(file_.c_str(), &original) != 0) return std::nullopt;
    for (int n = 1; n < 1000; ++n) {
      fs::path aside = file_;
      aside += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
      if (::link(file_.c_str(), aside.c_str()) == 0) return aside;
      if (errno == EEXIST) {
        if (sameFile(aside, original, bytes)) return aside;
        continue;
      }
      std::error_code error;
      if (bytes != nullptr) {
        FileDescriptor fd(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.get() >= 0 && writeAll(fd.get(), *bytes) && ::fsync(fd.get()) == 0 && fd.close()) return aside;
        if (fd.get() >= 0) ::unlink(aside.c_str());
        if (errno != EEXIST) return std::nullopt;
      } else if (fs::copy_file(file_, aside, fs::copy_options::none, error)) {
        return aside;
      } else if (error != std::errc::file_exists) {
        return std::nullopt;
      }
      if (sameFile(aside, original, bytes)) return aside;
    }
    return std::nullopt;
  }

  // Whether `aside` is the damaged file already: the same file, or the same bytes.
  static bool sameFile(const fs::path& aside, const struct stat& original, const std::vector<std::uint8_t>* bytes) {
    const FileDescriptor fd(::open(aside.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (status.st_dev == original.st_dev && status.st_ino == original.st_ino) return true;
    if (bytes == nullptr || static_cast<std::size_t>(status.st_size) != bytes->size()) return false;
    const auto kept = readAll(fd.get(), bytes->size(), bytes->size());
    return kept && *kept == *bytes;
  }

  fs::path file_;
  std::u16string sectionPath_;
  std::function<bool()> beforeReplace_;
  std::chrono::milliseconds lockPatience_;
  RegDocument document_;                        // the key as the file on disk holds it
  std::optional<RegDocument> staged_;           // with the writes not committed yet
  std::optional<std::u16string> firstWritten_;  // of the writes not committed yet
  std::optional<std::u16string> firstChanged_;  // the first of them that changes a value
  bool damaged_ = false;                        // the file on disk holds more than document_
  std::optional<fs::path> damagedFileKept_;     // where the damaged file was set aside
  std::optional<FileStamp> stamp_;              // none: we have seen no file yet
};

}  // namespace

std::unique_ptr<KeyBackend> openKeyBackend(std::u16string_view keyPath, RegFileOptions options) noexcept {
  try {
    if (options.regFile.empty()) return nullptr;
    while (!keyPath.empty() && keyPath.front() == u'\\') keyPath.remove_prefix(1);
    while (!keyPath.empty() && keyPath.back() == u'\\') keyPath.remove_suffix(1);
    std::u16string sectionPath = u"HKEY_CURRENT_USER";
    if (!keyPath.empty()) sectionPath.append(u"\\").append(keyPath);
    // Replacing a symbolic link would cut it; the file it names is replaced instead.
    auto file = followLinks(options.regFile);
    if (!file) return nullptr;
    auto backend = std::make_unique<FileKeyBackend>(std::move(*file), std::move(sectionPath),
                                                    std::move(options.beforeReplace), options.lockPatience);
    if (!backend->load()) return nullptr;
    return backend;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace store::detail

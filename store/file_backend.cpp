// The registry key kept in a .reg file, for systems without a Windows registry.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "store/backend.h"
#include "store/regfile.h"
#include "store/utf.h"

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

// A file larger than this is no key of ours; it is set aside like a damaged one.
constexpr off_t largestRegFile = 16 << 20;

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

class FileKeyBackend final : public KeyBackend {
 public:
  FileKeyBackend(std::filesystem::path file, std::u16string sectionPath, std::function<bool()> beforeReplace)
      : file_(std::move(file)), sectionPath_(std::move(sectionPath)), beforeReplace_(std::move(beforeReplace)) {}

  // False when the file is there but cannot be read: then it must not be replaced.
  bool load() {
    const FileDescriptor fd(::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (status.st_size > largestRegFile) {
      damaged_ = true;
      return true;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    while (true) {
      if (filled == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file may have grown
      const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    ParsedRegFile parsed = parseRegFile(bytes);
    document_ = std::move(parsed.document);
    damaged_ = parsed.damaged;
    stamp_ = FileStamp(status);
    return true;
  }

  std::optional<RawValue> query(std::u16string_view name) const override {
    const RegSection* section = findSection(document_, sectionPath_);
    const RegValue* value = section != nullptr ? findValue(*section, name) : nullptr;
    if (value == nullptr) return std::nullopt;
    return value->data;
  }

  bool store(std::u16string_view name, const RawValue& value) override {
    // No line of a .reg file can hold such a name.
    if (name.find_first_of(std::u16string_view(u"\0\r\n", 3)) != std::u16string_view::npos) return false;
    if (alreadyStored(name, value)) return true;
    try {
      RegDocument next = document_;
      setValue(next, sectionPath_, name, value);
      auto stamp = replaceFile(formatRegFile(next));
      if (!stamp) return false;
      document_ = std::move(next);
      stamp_ = stamp;
      damaged_ = false;
      return true;
    } catch (const std::exception&) {  // out of memory, or a path the file system refuses
      return false;
    }
  }

 private:
  // Nothing to store when the file on disk is the one we read or wrote and
  // already holds this value: a close that changed nothing costs no writes.
  bool alreadyStored(std::u16string_view name, const RawValue& value) const {
    if (damaged_ || !stamp_) return false;
    const RegSection* section = findSection(document_, sectionPath_);
    const RegValue* current = section != nullptr ? findValue(*section, name) : nullptr;
    if (current == nullptr || current->data != value) return false;
    struct stat status {};
    return ::stat(file_.c_str(), &status) == 0 && FileStamp(status) == *stamp_;
  }

  // Writes the new file beside the old one, flushes it and renames it over
  // the old one, so that the old file or the new one is there at any moment.
  std::optional<FileStamp> replaceFile(std::span<const std::uint8_t> bytes) {
    std::error_code error;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
    if (error) return std::nullopt;
    std::string temporary = file_.string() + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) return std::nullopt;
    struct stat status {};
    bool written = true;
    if (stamp_ && ::stat(file_.c_str(), &status) == 0) written = ::fchmod(fd.get(), status.st_mode & 07777) == 0;
    written = written && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0 && ::fstat(fd.get(), &status) == 0;
    written = fd.close() && written;
    if (written && damaged_ && !damagedFileKept_) written = damagedFileKept_ = setDamagedFileAside();
    if (written && beforeReplace_) written = beforeReplace_();
    if (!written || ::rename(temporary.c_str(), file_.c_str()) != 0) {
      ::unlink(temporary.c_str());
      return std::nullopt;
    }
    return FileStamp(status);
  }

  // Keeps the file we could not read whole under a name that says so; it is
  // never overwritten. Linked rather than renamed, so that the key's own
  // name is never missing; copied where the file system cannot link.
  bool setDamagedFileAside() const {
    for (int n = 1; n < 1000; ++n) {
      std::filesystem::path aside = file_;
      aside += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
      if (::link(file_.c_str(), aside.c_str()) == 0) return true;
      if (errno == EEXIST) continue;
      if (errno == ENOENT && !std::filesystem::exists(file_)) return true;  // gone: nothing to keep
      std::error_code error;
      if (std::filesystem::copy_file(file_, aside, std::filesystem::copy_options::none, error)) return true;
      if (error != std::errc::file_exists) return false;
    }
    return false;
  }

  std::filesystem::path file_;
  std::u16string sectionPath_;
  std::function<bool()> beforeReplace_;
  RegDocument document_;
  bool damaged_ = false;            // the file on disk holds more than document_
  bool damagedFileKept_ = false;    // and it has been set aside
  std::optional<FileStamp> stamp_;  // none: we have seen no file yet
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
    std::error_code error;
    auto file = std::filesystem::weakly_canonical(options.regFile, error);
    if (error) file = options.regFile;
    auto backend =
        std::make_unique<FileKeyBackend>(std::move(file), std::move(sectionPath), std::move(options.beforeReplace));
    if (!backend->load()) return nullptr;
    return backend;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace store::detail

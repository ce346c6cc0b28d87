#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/types.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include <system_error>
#include <utility>

namespace quelvane {
namespace {

TSyncFunction Sync = &::fsync;

// A name beside path that no other write of this process uses at once.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  return path + ".part-" + std::to_string(stamp % 1000000007ULL) + "-" + std::to_string(counter.fetch_add(1));
}

// Follows the symbolic links that path ends in, to the file they lead to
// (which need not exist yet); false for a loop or an unreadable link.
bool FollowLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::error_code ec;
    std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) return false;
    if (target.is_relative()) target = std::filesystem::path(path).parent_path() / target;
    path = target.string();
  }
  return false;
}

bool SyncDirectoryOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = Sync(fd) == 0 || errno == EINVAL;  // a file system that can't sync directories
  ::close(fd);
  return ok;
}

// Gives a new file the old one's owner and group, or at least its group, as
// far as the process may; then its mode, which a change of owner can clear.
bool CopyOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (errno != EPERM) return false;
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM) return false;
  }
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

TSyncFunction SetSyncFunction(TSyncFunction sync) { return std::exchange(Sync, sync); }

TSafeFile::TSafeFile(std::string path, TDurability durability) : Path_(std::move(path)), Durability_(durability) {}

TSafeFile::~TSafeFile() { Discard(); }

bool TSafeFile::Open() {
  if (File_) return true;
  if (Path_.empty() || !FollowLinks(Path_)) return false;
  struct stat old {};
  const bool exists = ::stat(Path_.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return false;
  // A directory of that name can't be replaced by the file.
  if (exists && S_ISDIR(old.st_mode)) return false;

  int target = -1;
  if (exists) {
    // The user's right to write the file itself decides, whatever the
    // directory would allow. Non-blocking, so that a pipe can't hang us.
    target = ::open(Path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (target < 0) return false;
    // Only a plain file with one name can be replaced without changing anything else.
    if (!S_ISREG(old.st_mode) || old.st_nlink > 1) return OpenInPlace(target, S_ISREG(old.st_mode));
  }

  int fd = -1;
  for (unsigned attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    TempPath_ = TemporaryName(Path_);
    fd = ::open(TempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;  // no right to write the directory: no retry helps
  }
  if (fd >= 0 && (!exists || CopyOwnerAndMode(fd, old))) File_ = ::fdopen(fd, "wb");
  if (!File_) {
    if (fd >= 0) {
      ::close(fd);
      ::unlink(TempPath_.c_str());
    }
    TempPath_.clear();
    return exists ? OpenInPlace(target, true) : false;
  }
  if (target >= 0) ::close(target);
  return true;
}

bool TSafeFile::OpenInPlace(int fd, bool truncate) {
  InPlace_ = true;
  const int flags = ::fcntl(fd, F_GETFL);
  if ((truncate && ::ftruncate(fd, 0) != 0) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      !(File_ = ::fdopen(fd, "wb"))) {
    ::close(fd);
    return false;
  }
  return true;
}

bool TSafeFile::Write(const void* data, std::size_t size) {
  if (!File_ || Failed_) return false;
  if (size != 0 && std::fwrite(data, 1, size, File_) != size) Failed_ = true;
  return !Failed_;
}

std::int64_t TSafeFile::Seek(std::int64_t offset, int whence) {
  if (!File_ || Failed_) return -1;
  if (fseeko(File_, static_cast<off_t>(offset), whence) != 0) {
    Failed_ = true;
    return -1;
  }
  const off_t position = ftello(File_);
  if (position < 0) Failed_ = true;
  return position;
}

bool TSafeFile::Commit() {
  if (!File_) return false;
  const bool synced = Durability_ == TDurability::Synced;
  bool ok = !Failed_;
  if (std::fflush(File_) != 0) ok = false;
  if (ok && synced && Sync(::fileno(File_)) != 0) ok = false;
  if (std::fclose(File_) != 0) ok = false;
  File_ = nullptr;
  if (InPlace_) return ok;
  if (ok) ok = ::rename(TempPath_.c_str(), Path_.c_str()) == 0;
  if (!ok) {
    Discard();
    return false;
  }
  TempPath_.clear();
  return !synced || SyncDirectoryOf(Path_);
}

void TSafeFile::Discard() {
  if (File_) {
    std::fclose(File_);
    File_ = nullptr;
  }
  if (!TempPath_.empty()) {
    ::unlink(TempPath_.c_str());
    TempPath_.clear();
  }
}

}  // namespace quelvane

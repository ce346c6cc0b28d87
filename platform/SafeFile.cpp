#include "platform/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

namespace quelvane {
namespace {

TSyncFunction Sync = &::fsync;

constexpr std::string_view TempPrefix = ".quelvane-";
constexpr std::string_view TempSuffix = ".tmp";
// As many links as the kernel follows in one path.
constexpr int MaxLinkHops = 40;
constexpr unsigned MaxNameAttempts = 100;

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string DirectoryOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// A name in dir that no other write uses at once: the process id keeps
// processes apart, the counter this process's writes.
std::string TemporaryName(const std::string& dir) {
  static std::atomic<unsigned> counter{0};
  return dir + "/" + std::string(TempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
         std::string(TempSuffix);
}

// The process that wrote a temporary file of ours, or 0 for any other name.
pid_t WriterOf(std::string_view name) {
  if (name.size() <= TempPrefix.size() + TempSuffix.size() || name.substr(0, TempPrefix.size()) != TempPrefix ||
      name.substr(name.size() - TempSuffix.size()) != TempSuffix)
    return 0;
  name = name.substr(TempPrefix.size(), name.size() - TempPrefix.size() - TempSuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
  long pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  if (error != std::errc() || end != name.data() + dash || pid <= 0) return 0;
  for (char c : name.substr(dash + 1))
    if (c < '0' || c > '9') return 0;
  return static_cast<pid_t>(pid);
}

// Removes the temporary files in dir that processes now gone left behind.
// Done on every write: a run writes at most a few dozen frames, and a folder
// forgotten and made again under the same inode must be looked at afresh.
void RemoveLeftovers(const std::string& dir) {
  DIR* folder = ::opendir(dir.c_str());
  if (!folder) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(folder)) {
    const pid_t writer = WriterOf(entry->d_name);
    // A process that lives, or one of another user's (EPERM), keeps its file.
    if (writer == 0 || writer == self || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat file {};
    if (::fstatat(::dirfd(folder), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode) &&
        file.st_uid == ::geteuid())
      ::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
}

// Follows the symbolic links that path ends in, to the file they lead to
// (which need not exist yet), as the kernel's protection of shared folders
// would let the user: in a sticky folder everyone may write, only a link the
// user or the folder's owner made. The reason when one can't be followed.
std::string FollowLinks(std::string& path) {
  for (int hops = 0; hops < MaxLinkHops; ++hops) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return "";
    struct stat folder {};
    if (::stat(DirectoryOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) &&
        link.st_uid != ::geteuid() && link.st_uid != folder.st_uid)
      return path + " is a symbolic link another user made in a shared folder; it is not followed";
    std::error_code ec;
    std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) return path + ": " + ec.message();
    if (target.is_relative()) target = std::filesystem::path(path).parent_path() / target;
    path = target.string();
  }
  return path + ": " + ErrorText(ELOOP);
}

bool SyncDirectoryOf(const std::string& path) {
  const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

bool WriteAll(int fd, const char* data, std::size_t size) {
  off_t offset = 0;
  while (size > 0) {
    const ssize_t done = ::pwrite(fd, data, size, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = EIO;
      return false;
    }
    data += done;
    offset += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

TSyncFunction SetSyncFunction(TSyncFunction sync) { return std::exchange(Sync, sync); }

TSafeFile::TSafeFile(std::string path, TDurability durability) : Path_(std::move(path)), Durability_(durability) {}

TSafeFile::~TSafeFile() { Discard(); }

bool TSafeFile::Fail(const std::string& why) {
  Failed_ = true;
  if (Reason_.empty()) Reason_ = why;
  return false;
}

bool TSafeFile::FailWithErrno(const std::string& what) { return Fail(what + ": " + ErrorText(errno)); }

bool TSafeFile::Open() {
  if (File_ || TargetFd_ >= 0) return true;
  Failed_ = false;
  Reason_.clear();
  if (Path_.empty()) return Fail("no file name was given");
  if (std::string why = FollowLinks(Path_); !why.empty()) return Fail(why);
  struct stat old {};
  const bool exists = ::stat(Path_.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return FailWithErrno(Path_);
  // A directory of that name can't be replaced by the file.
  if (exists && S_ISDIR(old.st_mode)) return Fail(Path_ + " is a folder");

  int target = -1;
  if (exists) {
    // The user's right to write the file itself decides, whatever the
    // directory would allow. Non-blocking, so that a pipe can't hang us.
    target = ::open(Path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (target < 0) return FailWithErrno(Path_);
    // Only a plain file with one name can be replaced without changing anything else.
    if (!S_ISREG(old.st_mode) || old.st_nlink > 1) return OpenInPlace(target, S_ISREG(old.st_mode));
  }

  const std::string dir = DirectoryOf(Path_);
  RemoveLeftovers(dir);
  int fd = -1;
  int error = 0;
  for (unsigned attempt = 0; attempt < MaxNameAttempts && fd < 0; ++attempt) {
    TempPath_ = TemporaryName(dir);
    fd = ::open(TempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && (error = errno) != EEXIST) break;  // only another name can help
  }
  if (fd < 0) {
    TempPath_.clear();
    // A folder the user may not write, holding a file they may: in place is the only way.
    if (target >= 0 && (error == EACCES || error == EPERM)) return OpenInPlace(target, true);
    if (target >= 0) ::close(target);
    return Fail("can't make a temporary file in " + dir + " to write " + Path_ + ": " + ErrorText(error));
  }
  if (target >= 0) ::close(target);
  if ((exists && !CopyOwnerAndMode(fd, old)) || !(File_ = ::fdopen(fd, "wb"))) {
    const int cause = errno;
    ::close(fd);
    Discard();
    errno = cause;
    return FailWithErrno("can't set up the temporary file for " + Path_);
  }
  return true;
}

bool TSafeFile::OpenInPlace(int fd, bool buffered) {
  if (buffered) {
    TargetFd_ = fd;
    return true;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !(File_ = ::fdopen(fd, "wb"))) {
    const int cause = errno;
    ::close(fd);
    errno = cause;
    return FailWithErrno(Path_);
  }
  return true;
}

bool TSafeFile::Write(const void* data, std::size_t size) {
  if ((!File_ && TargetFd_ < 0) || Failed_) return false;
  if (size == 0) return true;
  if (TargetFd_ >= 0) {
    try {
      if (Buffer_.size() < Position_ + size) Buffer_.resize(Position_ + size);
    } catch (const std::bad_alloc&) {
      return Fail("not enough memory to write " + Path_ + " in place");
    }
    std::memcpy(Buffer_.data() + Position_, data, size);
    Position_ += size;
    return true;
  }
  if (std::fwrite(data, 1, size, File_) != size) return FailWithErrno("writing " + Path_ + " failed");
  return true;
}

std::int64_t TSafeFile::Seek(std::int64_t offset, int whence) {
  if ((!File_ && TargetFd_ < 0) || Failed_) return -1;
  if (TargetFd_ >= 0) {
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(Position_)
                              : whence == SEEK_END ? static_cast<std::int64_t>(Buffer_.size())
                                                   : -1;
    if (base < 0 || base + offset < 0) {
      Fail("can't move in " + Path_ + ": " + ErrorText(EINVAL));
      return -1;
    }
    Position_ = static_cast<std::size_t>(base + offset);
    return base + offset;
  }
  if (fseeko(File_, static_cast<off_t>(offset), whence) != 0) {
    FailWithErrno("can't move in " + Path_);
    return -1;
  }
  const off_t position = ftello(File_);
  if (position < 0) FailWithErrno("can't move in " + Path_);
  return position;
}

bool TSafeFile::CommitBuffered() {
  const int fd = std::exchange(TargetFd_, -1);
  struct stat st {};
  const off_t size = static_cast<off_t>(Buffer_.size());
  bool ok = !Failed_;
  if (ok && ::fstat(fd, &st) != 0) ok = FailWithErrno(Path_);
  // The space first: until it is there the old bytes stay as they were.
  if (ok && size > 0) {
    if (const int error = ::posix_fallocate(fd, 0, size); error != 0) {
      // A reservation that failed half-way may have lengthened the file.
      if (::ftruncate(fd, st.st_size) != 0) {
      }
      ok = Fail("there is no room to write " + Path_ + " in place (" + ErrorText(error) + "); it is kept as it was");
    }
  }
  if (ok && (!WriteAll(fd, Buffer_.data(), Buffer_.size()) || ::ftruncate(fd, size) != 0 ||
             (Durability_ == TDurability::Synced && Sync(fd) != 0)))
    ok = FailWithErrno("writing " + Path_ + " in place failed, and the file is damaged");
  if (::close(fd) != 0 && ok) ok = FailWithErrno("writing " + Path_ + " in place failed, and the file is damaged");
  std::string().swap(Buffer_);
  return ok;
}

bool TSafeFile::Commit() {
  if (TargetFd_ >= 0) return CommitBuffered();
  if (!File_) return Fail(Reason_.empty() ? Path_ + " was not opened" : Reason_);
  const bool synced = Durability_ == TDurability::Synced;
  bool ok = !Failed_;
  if (std::fflush(File_) != 0 && ok) ok = FailWithErrno("writing " + Path_ + " failed");
  if (ok && synced && Sync(::fileno(File_)) != 0) ok = FailWithErrno("writing " + Path_ + " failed");
  if (std::fclose(File_) != 0 && ok) ok = FailWithErrno("writing " + Path_ + " failed");
  File_ = nullptr;
  if (TempPath_.empty()) return ok;  // written straight through
  if (ok && ::rename(TempPath_.c_str(), Path_.c_str()) != 0) ok = FailWithErrno("can't replace " + Path_);
  if (!ok) {
    Discard();
    return false;
  }
  TempPath_.clear();
  if (synced && !SyncDirectoryOf(Path_)) return FailWithErrno("can't sync the folder of " + Path_);
  return true;
}

void TSafeFile::Discard() {
  if (File_) {
    std::fclose(File_);
    File_ = nullptr;
  }
  if (TargetFd_ >= 0) {
    ::close(TargetFd_);
    TargetFd_ = -1;
  }
  if (!TempPath_.empty()) {
    ::unlink(TempPath_.c_str());
    TempPath_.clear();
  }
}

}  // namespace quelvane

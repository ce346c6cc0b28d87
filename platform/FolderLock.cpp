/*
 * Holds an exclusive flock through an open descriptor of the folder. Locking again first gives up
 * the lock already held, even when the new attempt fails.
 */
#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace quelvane {

TFolderLock::TResult TFolderLock::Lock(const std::string& dir) {
  Unlock();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return TResult::Failed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may change errno.
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? TResult::Busy : TResult::Failed;
  }
  Fd = fd;
  return TResult::Locked;
}

void TFolderLock::Unlock() {
  if (Fd < 0) return;
  ::close(Fd);  // closing the only descriptor releases the lock
  Fd = -1;
}

}  // namespace quelvane

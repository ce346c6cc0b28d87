// Writing a file so that it is either complete or not there at all: the bytes
// go to a temporary file beside the target, which replaces the target only
// after every write and the close succeeded. A failed write never truncates
// or damages an existing file of that name; when no temporary file can be
// made the write is refused and the old file kept.
//
// Temporary files are named ".quelvane-PID-N.tmp", short whatever the
// target's name, with the writing process's id: the first write of a process
// into a folder removes those whose process is gone (a killed run's).
//
// Replacing keeps what the user set up: a symbolic link stays a link and the
// file it points to is replaced; the new file gets the old one's mode, and its
// owner and group where the process may set them. A link is followed only
// where the kernel would follow it: in a sticky folder that everyone may
// write (the system's temporary folder), only a link of the user's own or of
// the folder's owner; another user's link there is refused. A file the user
// may not write is refused and left as it is.
//
// Where replacing would break something the file is written in place: a file
// with more than one hard link, or one the user may write in a folder they
// may not. Its new bytes are then kept until the commit, which first reserves
// their space, so that a full disk is found before the old content is
// touched; a failure after that says the file is damaged. Files other than
// plain files (a pipe, a device) are written straight through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/ByteSink.h"

namespace quelvane {

// Whether a commit waits until the bytes and the new name are on the disk, so
// that a crash right after it loses nothing. Frames are cheap to make again.
enum class TDurability { Synced, Unsynced };

class TSafeFile : public TByteSink {
 public:
  explicit TSafeFile(std::string path, TDurability durability = TDurability::Synced);
  TSafeFile(const TSafeFile&) = delete;
  TSafeFile& operator=(const TSafeFile&) = delete;
  ~TSafeFile() override;  // discards an uncommitted temporary file

  // Makes the temporary file (or opens the target to write in place); false,
  // with the reason, when the file can't be written.
  bool Open();
  bool Write(const void* data, std::size_t size) override;
  // Moves the write position as fseek does (whence SEEK_SET, SEEK_CUR or
  // SEEK_END), for writers that go back to fill in sizes; the new position,
  // or -1 (and the file counts as failed) when it can't be moved.
  std::int64_t Seek(std::int64_t offset, int whence);
  // Closes the file and moves it over the target; false (and no temporary
  // file left behind) when any write, the sync, the close or the rename failed.
  bool Commit();
  // Why Open, a write or Commit failed, naming the file; empty while none did.
  const std::string& Reason() const { return Reason_; }

 private:
  bool OpenInPlace(int fd, bool buffered);
  bool CommitBuffered();
  bool Fail(const std::string& why);
  bool FailWithErrno(const std::string& what);
  void Discard();

  std::string Path_;  // the file written: the target with its links followed
  std::string TempPath_;
  TDurability Durability_;
  std::FILE* File_ = nullptr;
  // In place: the target, and its new bytes until the commit.
  int TargetFd_ = -1;
  std::string Buffer_;
  std::size_t Position_ = 0;
  bool Failed_ = false;
  std::string Reason_;
};

// Every flush to the disk goes through this function (fsync by default), so
// that tests can see it happen or make it fail. Returns the previous one.
using TSyncFunction = int (*)(int fd);
TSyncFunction SetSyncFunction(TSyncFunction sync);

}  // namespace quelvane

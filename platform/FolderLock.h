// A lock on a folder held for as long as the object lives, so that two runs
// can't write their frames into one folder at once. It is the kernel's lock
// on the folder itself (flock): no file is left behind, and the lock of a
// process that is killed goes with it. Two objects exclude each other even
// in one process.
#pragma once

#include <string>

namespace quelvane {

class TFolderLock {
 public:
  enum class TResult { Locked, Busy, Failed };

  TFolderLock() = default;
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;
  ~TFolderLock() { Unlock(); }

  // Locks dir ("" is the current directory) without waiting: Busy when
  // another holder has it, Failed when the folder can't be opened.
  TResult Lock(const std::string& dir);
  void Unlock();
  bool Held() const { return Fd >= 0; }

 private:
  int Fd = -1;
};

}  // namespace quelvane

// Watches the flushes to the disk that file writes make: for each, whether it
// was made on a directory and what the target file held at that moment.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/SafeFile.h"
#include "tests/support/TestFiles.h"

namespace quelvane::test {

struct SyncCall {
  bool Directory;
  std::string Target;
  bool operator==(const SyncCall&) const = default;
};

// While it lives, every sync is recorded and answers result (−1: fails with EIO).
class SyncRecorder {
 public:
  explicit SyncRecorder(std::string target, int result = 0) : Previous(SetSyncFunction(&Record)) {
    Target = std::move(target);
    Result = result;
    Calls.clear();
  }
  ~SyncRecorder() { SetSyncFunction(Previous); }
  SyncRecorder(const SyncRecorder&) = delete;
  SyncRecorder& operator=(const SyncRecorder&) = delete;

  static inline std::vector<SyncCall> Calls;

 private:
  static int Record(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    Calls.push_back({S_ISDIR(st.st_mode), ReadFile(Target)});
    if (Result != 0) errno = EIO;
    return Result;
  }
  static inline std::string Target;
  static inline int Result = 0;
  TSyncFunction Previous;
};

}  // namespace quelvane::test

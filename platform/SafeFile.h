// Writing a file so that it is either complete or not there at all: the bytes
// go to a temporary file beside the target, which replaces the target only
// after every write and the close succeeded. A failed write never truncates
// or damages an existing file of that name.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/ByteSink.h"

namespace quelvane {

class TSafeFile : public TByteSink {
 public:
  explicit TSafeFile(std::string path);
  TSafeFile(const TSafeFile&) = delete;
  TSafeFile& operator=(const TSafeFile&) = delete;
  ~TSafeFile() override;  // discards an uncommitted file

  // Creates the temporary file; false when it can't be created.
  bool Open();
  bool Write(const void* data, std::size_t size) override;
  // Closes the file and moves it over the target; false (and nothing left
  // behind) when any write, the close or the rename failed.
  bool Commit();

 private:
  void Discard();

  std::string Path_;
  std::string TempPath_;
  std::FILE* File_ = nullptr;
  bool Failed_ = false;
};

}  // namespace quelvane

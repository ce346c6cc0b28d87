// Writing a file so that it is either complete or not there at all: the bytes
// go to a temporary file beside the target, which replaces the target only
// after every write and the close succeeded. A failed write never truncates
// or damages an existing file of that name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quelvane {

// Destination of a writer; Write reports whether every byte was taken.
class TByteSink {
 public:
  virtual ~TByteSink() = default;
  virtual bool Write(const void* data, std::size_t size) = 0;
};

class TSafeFile : public TByteSink {
 public:
  explicit TSafeFile(std::string path);
  TSafeFile(const TSafeFile&) = delete;
  TSafeFile& operator=(const TSafeFile&) = delete;
  ~TSafeFile() override;  // discards an uncommitted file

  // Creates the temporary file; false when it can't be created.
  bool Open();
  bool Write(const void* data, std::size_t size) override;
  // Moves the write position as fseek does (whence SEEK_SET, SEEK_CUR or
  // SEEK_END), for writers that go back to fill in sizes; the new position,
  // or -1 (and the file counts as failed) when it can't be moved.
  std::int64_t Seek(std::int64_t offset, int whence);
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

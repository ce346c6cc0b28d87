// Where a reader takes its bytes from: a file, or memory in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace quelvane {

class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // Reads up to size bytes and returns how many were read.
  virtual std::size_t Read(void* data, std::size_t size) = 0;
  // Moves to an offset from the start; false when it lies past the end.
  virtual bool Seek(std::uint64_t offset) = 0;
  virtual std::uint64_t Length() = 0;
};

class TMemorySource : public TByteSource {
 public:
  explicit TMemorySource(std::string bytes) : Bytes(std::move(bytes)) {}
  std::size_t Read(void* data, std::size_t size) override;
  bool Seek(std::uint64_t offset) override;
  std::uint64_t Length() override { return Bytes.size(); }

 private:
  std::string Bytes;
  std::size_t Pos = 0;
};

class TFileSource : public TByteSource {
 public:
  explicit TFileSource(const std::string& path);
  // False when the file can't be opened for reading (or is a directory);
  // then Reason() is the system's why ("No such file or directory").
  bool IsOpen() const { return Open; }
  const std::string& Reason() const { return Reason_; }
  std::size_t Read(void* data, std::size_t size) override;
  bool Seek(std::uint64_t offset) override;
  std::uint64_t Length() override { return Size; }

 private:
  std::ifstream In;
  std::uint64_t Size = 0;
  bool Open = false;
  std::string Reason_;
};

}  // namespace quelvane

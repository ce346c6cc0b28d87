// Where a writer puts its bytes: a file (see SafeFile.h), or memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quelvane {

// Destination of a writer; Write reports whether every byte was taken.
class TByteSink {
 public:
  virtual ~TByteSink() = default;
  virtual bool Write(const void* data, std::size_t size) = 0;
};

// Keeps what is written. With a limit it takes bytes only up to it and
// refuses the write that goes past, as a full disk does.
class TMemorySink : public TByteSink {
 public:
  TMemorySink() = default;
  explicit TMemorySink(std::size_t limit) : Limit(limit) {}
  bool Write(const void* data, std::size_t size) override;
  const std::string& Bytes() const { return Bytes_; }

 private:
  std::string Bytes_;
  std::size_t Limit = SIZE_MAX;
};

}  // namespace quelvane

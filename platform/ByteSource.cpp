/*
 * Reads bytes from a string or a file at a position that moves with each read; a short count marks
 * the end. The file source takes its length once, on opening, and checks later seeks against that
 * figure.
 */
#include "platform/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quelvane {

std::size_t TMemorySource::Read(void* data, std::size_t size) {
  // Pos never passes the size, since Seek refuses such offsets, so the subtraction can't wrap; at
  // the end n is 0.
  const std::size_t n = std::min(size, Bytes.size() - Pos);
  std::memcpy(data, Bytes.data() + Pos, n);
  Pos += n;
  return n;
}

bool TMemorySource::Seek(std::uint64_t offset) {
  if (offset > Bytes.size()) return false;
  Pos = static_cast<std::size_t>(offset);
  return true;
}

TFileSource::TFileSource(const std::string& path) {
  std::error_code ec;
  // Opening a directory for reading can succeed on Linux, so it is turned away beforehand.
  if (std::filesystem::is_directory(path, ec)) {
    Reason_ = std::strerror(EISDIR);
    return;
  }
  // Cleared so that an earlier call's error isn't reported as this one's.
  errno = 0;
  In.open(path, std::ios::binary);
  if (!In) {
    Reason_ = errno != 0 ? std::strerror(errno) : "the file can't be opened";
    return;
  }
  In.seekg(0, std::ios::end);
  const auto end = In.tellg();
  In.seekg(0, std::ios::beg);
  if (end < 0 || !In) {
    Reason_ = "the file's length can't be told";
    return;
  }
  Size = static_cast<std::uint64_t>(end);
  Open = true;
}

std::size_t TFileSource::Read(void* data, std::size_t size) {
  if (!Open) return 0;
  In.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
  const auto n = static_cast<std::size_t>(In.gcount());
  if (!In) In.clear();  // a short read is reported by the count, not a stuck stream
  return n;
}

bool TFileSource::Seek(std::uint64_t offset) {
  if (!Open || offset > Size) return false;
  In.clear();
  In.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
  return static_cast<bool>(In);
}

}  // namespace quelvane

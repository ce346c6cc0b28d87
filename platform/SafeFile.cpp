#include "platform/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/types.h>

#include <system_error>
#include <utility>

namespace quelvane {
namespace {

// A name beside path that no other write of this process uses at once.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  return path + ".part-" + std::to_string(stamp % 1000000007ULL) + "-" + std::to_string(counter.fetch_add(1));
}

}  // namespace

TSafeFile::TSafeFile(std::string path) : Path_(std::move(path)) {}

TSafeFile::~TSafeFile() { Discard(); }

bool TSafeFile::Open() {
  if (File_) return true;
  if (Path_.empty()) return false;
  std::error_code ec;
  // A directory of that name can't be replaced by the file.
  if (std::filesystem::is_directory(Path_, ec)) return false;
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    TempPath_ = TemporaryName(Path_);
    errno = 0;
    File_ = std::fopen(TempPath_.c_str(), "wbx");  // never opens an existing file
    if (File_) return true;
    if (errno != EEXIST) break;  // a missing directory or no right to write: no retry helps
  }
  TempPath_.clear();
  return false;
}

bool TSafeFile::Write(const void* data, std::size_t size) {
  if (!File_ || Failed_) return false;
  if (size != 0 && std::fwrite(data, 1, size, File_) != size) Failed_ = true;
  return !Failed_;
}

std::int64_t TSafeFile::Seek(std::int64_t offset, int whence) {
  if (!File_ || Failed_) return -1;
  if (fseeko(File_, static_cast<off_t>(offset), whence) != 0) {
    Failed_ = true;
    return -1;
  }
  const off_t position = ftello(File_);
  if (position < 0) Failed_ = true;
  return position;
}

bool TSafeFile::Commit() {
  if (!File_) return false;
  bool ok = !Failed_;
  if (std::fflush(File_) != 0) ok = false;
  if (std::fclose(File_) != 0) ok = false;
  File_ = nullptr;
  if (ok) {
    std::error_code ec;
    std::filesystem::rename(TempPath_, Path_, ec);
    ok = !ec;
  }
  if (!ok) {
    Discard();
    return false;
  }
  TempPath_.clear();
  return true;
}

void TSafeFile::Discard() {
  if (File_) {
    std::fclose(File_);
    File_ = nullptr;
  }
  if (!TempPath_.empty()) {
    std::error_code ec;
    std::filesystem::remove(TempPath_, ec);
    TempPath_.clear();
  }
}

}  // namespace quelvane

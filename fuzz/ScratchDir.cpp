#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/FuzzChecks.h"

namespace quelvane::fuzz {
namespace {

std::string MakeScratchDir() {
  std::error_code ec;
  // Memory-backed when the machine has it: the checks write files on every run.
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path(ec);
  std::string pattern = (base / "quelvane-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// Removes the directory when the process ends normally.
struct TScratch {
  std::string Path = MakeScratchDir();
  ~TScratch() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
};

}  // namespace

const std::string& ScratchDir() {
  static const TScratch scratch;
  return scratch.Path;
}

}  // namespace quelvane::fuzz

// Targa frames that say which file they are about to write: the tests' way
// to act at a chosen frame of a run (fill the disk, take the folder away).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "render/TargaFile.h"

namespace quelvane::test {

class WatchedTarga : public TTargaFile {
 public:
  explicit WatchedTarga(std::function<void(const std::string& path)> before) : Before(std::move(before)) {}
  bool Write(const std::string& path, const TDib& picture) override {
    Before(path);
    return TTargaFile::Write(path, picture);
  }

 private:
  std::function<void(const std::string& path)> Before;
};

}  // namespace quelvane::test

#include "image/PictureFile.h"

#include <new>

#include "platform/MessageSink.h"

namespace quelvane {

bool TPictureFile::Write(const std::string&, const TDib&) { return false; }

std::unique_ptr<TDib> TPictureFile::Read(const std::string&) { return nullptr; }

bool TPictureFile::WriteFile(const std::string& path, const std::function<bool(TByteSink&)>& write, const char* message,
                             TDurability durability) {
  bool written = false;
  try {
    TSafeFile file(path, durability);
    written = file.Open() && write(file) && file.Commit();
  } catch (const std::bad_alloc&) {
    // Naming the temporary file takes memory; the file is gone with it.
  }
  if (!written) MessageBox(message);
  return written;
}

}  // namespace quelvane

#include "image/PictureFile.h"

#include "platform/MessageSink.h"

namespace quelvane {

bool TPictureFile::Write(const std::string&, const TDib&) { return false; }

std::unique_ptr<TDib> TPictureFile::Read(const std::string&) { return nullptr; }

bool TPictureFile::WriteFile(const std::string& path, const std::function<bool(TByteSink&)>& write, const char* message,
                             TDurability durability) {
  TSafeFile file(path, durability);
  if (!file.Open() || !write(file) || !file.Commit()) {
    MessageBox(message);
    return false;
  }
  return true;
}

}  // namespace quelvane

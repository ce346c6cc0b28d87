/*
 * Supplies the refusing defaults of a picture format and the shared way of writing a file through
 * TSafeFile, with the failure kept as a reason and shown as a message.
 */
#include "image/PictureFile.h"

#include <new>

#include "platform/MessageSink.h"

namespace quelvane {

bool TPictureFile::Write(const std::string&, const TDib&) { return false; }

std::unique_ptr<TDib> TPictureFile::Read(const std::string&) { return nullptr; }

bool TPictureFile::WriteFile(const std::string& path, const std::function<bool(TByteSink&)>& write, const char* message,
                             TDurability durability) {
  bool written = false;
  Reason_.clear();
  try {
    TSafeFile file(path, durability);
    // The order matters: write runs only on an open file, and Commit only after write succeeded.
    written = file.Open() && write(file) && file.Commit();
    // The fallback serves a write callback that fails without the file having a reason.
    if (!written) Reason_ = file.Reason().empty() ? "writing " + path + " failed" : file.Reason();
  } catch (const std::bad_alloc&) {
    // Naming the temporary file takes memory; the file is gone with it.
    Reason_ = "not enough memory to write " + path;
  }
  if (!written) MessageBox(message);
  return written;
}

}  // namespace quelvane

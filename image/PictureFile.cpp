#include "image/PictureFile.h"

namespace quelvane {

bool TPictureFile::Write(const std::string&, const TDib&) { return false; }

std::unique_ptr<TDib> TPictureFile::Read(const std::string&) { return nullptr; }

}  // namespace quelvane

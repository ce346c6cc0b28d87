// Picture file formats. Format objects hold no state: make one for a call.
#pragma once

#include <memory>
#include <string>

#include "image/Dib.h"

namespace quelvane {

class TPictureFile {
 public:
  virtual ~TPictureFile() = default;
  // Writes the picture; tells whether the file was written. The base writes nothing.
  virtual bool Write(const std::string& path, const TDib& picture);
  // A new picture read from the file, or null. The base reads nothing.
  virtual std::unique_ptr<TDib> Read(const std::string& path);
};

}  // namespace quelvane

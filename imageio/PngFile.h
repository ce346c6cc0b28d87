// Frames as PNG files: 8-bit RGB, rows top first, no other chunks.
#pragma once

#include "image/PictureFile.h"
#include "platform/ByteSink.h"

namespace quelvane {

inline constexpr char MsgCantWritePng[] = "Can't write PNG file";

class TPngFile : public TPictureFile {
 public:
  // Shows "Can't write PNG file" and leaves no file when it can't be written
  // completely.
  bool Write(const std::string& path, const TDib& picture) override;
  static bool WriteTo(TByteSink& out, const TDib& picture);
};

}  // namespace quelvane

// Frames as uncompressed 24-bit Targa files: an 18-byte header, then the
// rows bottom first, 3 bytes blue, green, red per pixel, no fill bytes.
#pragma once

#include "image/PictureFile.h"
#include "platform/ByteSink.h"

namespace quelvane {

inline constexpr char MsgCantWriteTarga[] = "Can't write Targa file";

class TTargaFile : public TPictureFile {
 public:
  static constexpr std::size_t HeaderSize = 18;

  // Shows "Can't write Targa file" and leaves no file when it can't be
  // written completely. Pictures of fewer bits are written in their colours.
  bool Write(const std::string& path, const TDib& picture) override;
  static bool WriteTo(TByteSink& out, const TDib& picture);
};

}  // namespace quelvane

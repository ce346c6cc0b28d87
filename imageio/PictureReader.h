// Reading the Start, Final and Background pictures from Windows bitmap, PNG,
// JPEG or WebP files. The format is told by the file's first bytes, not by
// its name; Windows bitmaps go through the bitmap reader as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "image/PictureFile.h"

namespace quelvane {

enum class TPictureFormat { Unknown, Bmp, Png, Jpeg, WebP };

// The format whose signature the file starts with.
TPictureFormat FormatOfFile(std::string_view head);

struct TPictureLoad {
  std::unique_ptr<TDib> Picture;  // null when the file can't be used
  bool Opened = false;            // false: the file couldn't be opened at all
  std::string Reason;             // why a file that was opened was refused
  std::int32_t MissingRows = 0;   // rows a short bitmap file lacked, filled with zeros
  // What was wrong with a file that still gave a picture: its missing rows,
  // or damage after a PNG's image data. Empty when nothing was.
  std::string Warning;
};

// Reads any of the formats without showing a message.
TPictureLoad LoadPicture(const std::string& path);

// The format object for pictures of any of the formats: shows "Can't open the
// bitmap file" or "Couldn't create a bitmap from the file" as the bitmap
// reader does.
class TAnyPictureFile : public TPictureFile {
 public:
  std::unique_ptr<TDib> Read(const std::string& path) override;
  // The same, also telling how many rows a short bitmap file lacked (0 when
  // none) and what else was wrong with a file that still gave a picture.
  std::unique_ptr<TDib> Read(const std::string& path, std::int32_t* missingRows, std::string* warning = nullptr);
};

}  // namespace quelvane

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
  std::unique_ptr<TDib> Picture;                    // null when the file can't be used
  bool Opened = false;                              // false: the file couldn't be opened at all
  TPictureFormat Format = TPictureFormat::Unknown;  // as its first bytes tell
  // Why the file was refused: the system's reason when it couldn't be opened.
  std::string Reason;
  std::int32_t MissingRows = 0;  // rows a short bitmap file lacked, filled with zeros
  // What was wrong with a file that still gave a picture: its missing rows,
  // or damage after a PNG's image data. Empty when nothing was.
  std::string Warning;
};

// Reads any of the formats without showing a message.
TPictureLoad LoadPicture(const std::string& path);

// For pictures that are no Windows bitmaps: they are not called bitmaps.
inline constexpr char MsgCantOpenPicture[] = "Can't open the picture file";
inline constexpr char MsgCantCreatePicture[] = "Couldn't create a picture from the file";

// What the desktop program tells of a refused picture file: the bitmap
// reader's message ("Can't open the bitmap file", "Couldn't create a bitmap
// from the file"; the picture ones for PNG, JPEG and WebP files, told by
// their content, or by their name when they can't be opened), then the
// file's name and the reason: "start.png: the file ends early".
std::string PictureRefusal(const std::string& path, const TPictureLoad& load);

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

// Windows bitmap files with a 40-byte header, uncompressed, 1, 4, 8 or 24
// bits per pixel.
#pragma once

#include <cstdint>
#include <string>

#include "image/PictureFile.h"
#include "platform/ByteSink.h"
#include "platform/ByteSource.h"

namespace quelvane {

inline constexpr char MsgCantOpenBitmap[] = "Can't open the bitmap file";
inline constexpr char MsgCantCreateBitmap[] = "Couldn't create a bitmap from the file";
inline constexpr char MsgCantWriteBitmap[] = "Can't write a bitmap file";

// Said of a picture whose file ended before its last rows did, once per
// reading: how many of its rows were filled with zeros.
std::string ShortBitmapMessage(std::int32_t missingRows, std::int32_t rows);

// A file may lack at most this many bytes of its rows; they read as zero.
inline constexpr std::uint64_t MaxMissingPixelBytes = std::uint64_t{1} << 20;
// The widest and tallest picture read: pixels are addressed in 16 bits.
inline constexpr std::int32_t MaxBitmapSide = 32767;

class TBmpFile : public TPictureFile {
 public:
  // Shows "Can't write a bitmap file" when the file can't be written.
  bool Write(const std::string& path, const TDib& picture) override;
  // Shows one of the two reading messages and returns null when the file
  // can't be opened or holds no picture this program can use.
  std::unique_ptr<TDib> Read(const std::string& path) override;

  // The reading steps, without a message; null when refused. A picture the
  // file ends inside puts the number of rows it lacks into missingRows. A
  // refusal for the picture's size or a file far too short puts why into
  // reason; one for a header this reader doesn't take leaves it as it was.
  static std::unique_ptr<TDib> LoadDib(TByteSource& file, std::int32_t* missingRows = nullptr,
                                       std::string* reason = nullptr);
  // The file's bytes; false when the sink refused any.
  static bool WriteTo(TByteSink& out, const TDib& picture);
};

}  // namespace quelvane

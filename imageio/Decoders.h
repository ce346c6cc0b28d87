// Decoders of whole files held in memory. Each gives a 24-bit picture with
// the file's pixels (alpha laid over black) or, when it refuses the file,
// the reason. None shows a message.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "image/Dib.h"

namespace quelvane {

struct TDecodeResult {
  std::unique_ptr<TDib> Picture;  // null when refused
  std::string Reason;             // why it was refused
  std::string Warning;            // what was wrong with a file that still gave every pixel
};

// Every colour type and depth; 16-bit samples keep their high byte.
TDecodeResult DecodePng(std::string_view file);
// 8-bit baseline, progressive and arithmetic-coded JPEG in grey, YCbCr or
// RGB, turned upright as its EXIF orientation says.
TDecodeResult DecodeJpeg(std::string_view file);
// Lossy and lossless WebP, still pictures.
TDecodeResult DecodeWebP(std::string_view file);

}  // namespace quelvane

// Random-threshold dithering of 24-bit colours onto the fixed 256-entry
// palette, for displays of 8 bits per pixel.
#pragma once

#include <cstdint>
#include <functional>

#include "image/Rgb.h"

namespace quelvane {

class TDitherNoise {
 public:
  // rand gives numbers 0 .. 32767; the C library's by default.
  explicit TDitherNoise(std::function<int()> rand = nullptr);
  // The next threshold: a permutation of 0 .. 255 handed out backwards from
  // a random place, starting again at a new random place after entry 0.
  std::uint8_t Next();

  // The program's one instance.
  static TDitherNoise& Instance();

 private:
  std::function<int()> Rand;
  std::uint8_t Table[256];
  std::int16_t Count;
};

// Index into the fixed palette: each channel moves up one level with a
// probability equal to its remainder within the level, never past the top.
std::uint8_t DitherIndex(const TRgb& rgb, std::uint8_t threshold);
std::uint8_t DitherIndex(const TRgb& rgb);

}  // namespace quelvane

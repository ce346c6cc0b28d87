// What every decoder shares: the size limit, the 24-bit picture it fills
// and the rules for alpha and orientation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "image/Dib.h"

namespace quelvane {

// The picture store addresses pixels with 16-bit signed coordinates.
constexpr std::uint32_t MaxPictureSide = 32767;

// The reason for refusing a width × height picture, or "" when it fits.
std::string CheckPictureSize(std::uint64_t width, std::uint64_t height);

// A new black 24-bit picture, the same as a 24-bit bitmap file of that size
// would give; null when memory runs out. The size must have passed
// CheckPictureSize.
std::unique_ptr<TDib24> NewPicture(std::uint32_t width, std::uint32_t height);

// A colour sample with its alpha laid over black, rounded to nearest.
inline std::uint8_t OverBlack(std::uint8_t sample, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((sample * alpha + 127) / 255);
}

// Copies decoded rows (top row first, 3 bytes blue, green, red a pixel,
// stride bytes apart) of a width × height image into picture, turned as
// the EXIF orientation says; picture must have the upright size (width and
// height swapped for orientations 5 to 8).
void PutUpright(TDib24& picture, const std::uint8_t* bgr, std::uint32_t width, std::uint32_t height, std::size_t stride,
                int orientation);

// True for the orientations that swap width and height.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace quelvane

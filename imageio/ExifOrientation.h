// The orientation a camera records in a JPEG's EXIF block: how the stored
// rows must be turned to stand upright.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quelvane {

// EXIF orientation values: 1 upright, 2 mirrored left to right, 3 turned
// half round, 4 mirrored top to bottom, 5 mirrored along the main diagonal,
// 6 to be turned a quarter clockwise, 7 mirrored along the other diagonal,
// 8 to be turned a quarter counter-clockwise.
constexpr int OrientationUpright = 1;

// The orientation tag of an APP1 segment's payload ("Exif\0\0" and a TIFF
// block); 1 when the segment is not EXIF, has no orientation, or is damaged.
int ExifOrientation(const std::uint8_t* data, std::size_t size);

}  // namespace quelvane

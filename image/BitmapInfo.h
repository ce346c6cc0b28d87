// The 40-byte header of a device-independent bitmap and the palette entry,
// laid out as they are stored (little-endian).
#pragma once

#include <cstdint>

namespace quelvane {

struct TBitmapInfoHeader {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};
static_assert(sizeof(TBitmapInfoHeader) == 40);

constexpr std::uint32_t BitmapInfoHeaderSize = 40;
constexpr std::uint32_t BI_RGB = 0;

struct TPaletteEntry {
  std::uint8_t peRed = 0;
  std::uint8_t peGreen = 0;
  std::uint8_t peBlue = 0;
  std::uint8_t peFlags = 0;
  friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

// Colour-table entries the header announces: biClrUsed (low 16 bits) when
// set, else 2^bits for 1, 4 and 8 bits and none for 24 bits.
inline int ColourTableEntries(const TBitmapInfoHeader& h) {
  if (h.biClrUsed != 0) return static_cast<int>(h.biClrUsed & 0xFFFF);
  return h.biBitCount == 24 ? 0 : 1 << h.biBitCount;
}

}  // namespace quelvane

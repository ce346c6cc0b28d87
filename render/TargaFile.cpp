/*
 * Turns a picture into Targa bytes: WriteTo builds the header, then sends the rows in order and
 * gives up at the first write the sink refuses. Write hands that result to WriteFile.
 */
#include "render/TargaFile.h"

#include <vector>

namespace quelvane {
namespace {

constexpr std::size_t ImageTypeOffset = 2;
constexpr std::size_t WidthOffset = 12;
constexpr std::size_t HeightOffset = 14;
constexpr std::size_t BitsPerPixelOffset = 16;
constexpr std::uint8_t UncompressedTrueColour = 2;
constexpr std::uint8_t BitsPerPixel = 24;

void Put16(std::uint8_t* p, std::int16_t v) {
  // Low byte first by shifting, whatever the processor's own order: 640 (0x0280) is stored as 80
  // 02.
  const auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<std::uint8_t>(u & 0xFF);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}

}  // namespace

bool TTargaFile::WriteTo(TByteSink& out, const TDib& picture) {
  if (picture.IsEmpty()) return false;
  const std::int16_t width = picture.Width();
  const std::int16_t height = picture.Height();
  // The bytes left at zero also carry meaning: no colour map, and an origin at the bottom left.
  std::uint8_t header[HeaderSize] = {};
  header[ImageTypeOffset] = UncompressedTrueColour;
  Put16(header + WidthOffset, width);
  Put16(header + HeightOffset, height);
  header[BitsPerPixelOffset] = BitsPerPixel;
  if (!out.Write(header, HeaderSize)) return false;

  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  if (picture.BitCount() == 24) {
    // Rows without fill bytes are the file's pixel data as they lie.
    if (static_cast<std::size_t>(picture.RowBytes) == rowBytes) return out.Write(picture.Bits, rowBytes * height);
    // Five pixels are 15 bytes, but a DIB pads them to 16; writing row by row drops the fill.
    for (std::int32_t y = 0; y < height; ++y)
      if (!out.Write(picture.Row(y), rowBytes)) return false;
    return true;
  }
  // The buffer goes out as raw bytes, so TRgb has to be exactly three bytes in the file's order.
  std::vector<TRgb> row(static_cast<std::size_t>(width));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x)
      row[x] = picture.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    if (!out.Write(row.data(), rowBytes)) return false;
  }
  return true;
}

bool TTargaFile::Write(const std::string& path, const TDib& picture) {
  // A frame lost in a crash is made again by the next run.
  return WriteFile(
      path, [&](TByteSink& out) { return WriteTo(out, picture); }, MsgCantWriteTarga, TDurability::Unsynced);
}

}  // namespace quelvane

/*
 * Finds the orientation in an EXIF block by walking the first directory of the TIFF data inside
 * it. The byte-order mark sets how the reader joins bytes, so it is settled before any number is
 * read. Every read is checked against the block's end, and damage of any kind ends in the upright
 * value.
 */
#include "imageio/ExifOrientation.h"

#include <cstring>

namespace quelvane {
namespace {

constexpr char ExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::size_t TiffStart = sizeof ExifSignature;
constexpr std::size_t IfdEntrySize = 12;
constexpr std::uint16_t OrientationTag = 0x0112;
constexpr std::uint16_t TypeShort = 3;

class TTiffReader {
 public:
  TTiffReader(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}
  bool BigEndian = false;
  // False past the end; out stays as it was.
  bool Get16(std::size_t at, std::uint16_t& out) const {
    // Testing at > Size first keeps the unsigned Size - at from wrapping round.
    if (at > Size || Size - at < 2) return false;
    out = BigEndian ? static_cast<std::uint16_t>(Data[at] << 8 | Data[at + 1])
                    : static_cast<std::uint16_t>(Data[at + 1] << 8 | Data[at]);
    return true;
  }
  bool Get32(std::size_t at, std::uint32_t& out) const {
    std::uint16_t a = 0, b = 0;
    if (!Get16(at, a) || !Get16(at + 2, b)) return false;
    // The half that comes first is the high one only in big-endian data: 00 00 00 08 there and 08
    // 00 00 00 in little-endian both give 8.
    out = BigEndian ? std::uint32_t{a} << 16 | b : std::uint32_t{b} << 16 | a;
    return true;
  }

 private:
  const std::uint8_t* Data;
  std::size_t Size;
};

}  // namespace

int ExifOrientation(const std::uint8_t* data, std::size_t size) {
  // The 8 bytes are the TIFF header: mark, magic number and directory offset.
  if (!data || size < TiffStart + 8 || std::memcmp(data, ExifSignature, TiffStart) != 0) return OrientationUpright;
  // Offsets inside the TIFF block count from its byte-order mark.
  TTiffReader tiff(data + TiffStart, size - TiffStart);
  if (data[TiffStart] == 'M' && data[TiffStart + 1] == 'M') {
    tiff.BigEndian = true;
  } else if (!(data[TiffStart] == 'I' && data[TiffStart + 1] == 'I')) {
    return OrientationUpright;
  }
  std::uint16_t magic = 0;
  std::uint32_t ifd = 0;
  std::uint16_t entries = 0;
  if (!tiff.Get16(2, magic) || magic != 42 || !tiff.Get32(4, ifd) || !tiff.Get16(ifd, entries))
    return OrientationUpright;
  for (std::uint32_t i = 0; i < entries; ++i) {
    // A 2-byte entry count precedes the entries: with ifd 8, entry 1 starts at 8 + 2 + 12 = 22.
    const std::size_t entry = std::size_t{ifd} + 2 + i * IfdEntrySize;
    std::uint16_t tag = 0, type = 0, value = 0;
    std::uint32_t count = 0;
    // A single SHORT fills the first two bytes of the value field in either byte order, so Get16
    // at 8 suffices.
    if (!tiff.Get16(entry, tag) || !tiff.Get16(entry + 2, type) || !tiff.Get32(entry + 4, count) ||
        !tiff.Get16(entry + 8, value))
      return OrientationUpright;
    if (tag != OrientationTag) continue;
    if (type != TypeShort || count != 1 || value < 1 || value > 8) return OrientationUpright;
    return value;
  }
  return OrientationUpright;
}

}  // namespace quelvane

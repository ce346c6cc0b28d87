#include "image/Dib.h"

#include <cstring>
#include <new>
#include <utility>

namespace quelvane {
namespace {

bool IsSupportedDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

}  // namespace

std::int32_t RowBytesFor(std::int32_t width, std::int32_t bitCount) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(width) * bitCount + 31) / 32 * 4);
}

TDibBlock AllocDib(std::int16_t width, std::int16_t height, std::int16_t bitCount) {
  TDibBlock block;
  if (width <= 0 || height <= 0 || !IsSupportedDepth(bitCount)) return block;
  const std::size_t colours = bitCount == 24 ? 0 : std::size_t{1} << bitCount;
  const std::size_t size = static_cast<std::size_t>(RowBytesFor(width, bitCount)) * height + 4 * colours +
                           BitmapInfoHeaderSize;
  block.Data.reset(new (std::nothrow) std::byte[size]());
  if (block.Data) block.Size = size;
  return block;
}

TDib::TDib() = default;

TDib::TDib(std::int16_t width, std::int16_t height, std::int16_t bitCount)
    : TDib([&] {
        TDibBlock block = AllocDib(width, height, bitCount);
        if (block) {
          TBitmapInfoHeader* h = new (block.Data.get()) TBitmapInfoHeader{};
          h->biSize = BitmapInfoHeaderSize;
          h->biWidth = width;
          h->biHeight = height;
          h->biPlanes = 1;
          h->biBitCount = static_cast<std::uint16_t>(bitCount);
          h->biCompression = BI_RGB;
        }
        return block;
      }()) {}

TDib::TDib(TDibBlock block) {
  if (!block || block.Size < BitmapInfoHeaderSize) return;
  Handle = std::move(block);
  Info = Handle.Header();
  const int bits = Info->biBitCount;
  const std::int16_t width = Width();
  const std::int16_t height = Height();
  if (!IsSupportedDepth(bits) || width <= 0 || height <= 0) {
    Release();
    return;
  }
  const std::size_t offset = BitmapInfoHeaderSize + 4 * static_cast<std::size_t>(ColourTableEntries(*Info));
  RowBytes = RowBytesFor(width, bits);
  // Every row must lie inside the block: pixel access never checks.
  if (Handle.Size < offset || Handle.Size - offset < static_cast<std::size_t>(RowBytes) * height) {
    Release();
    return;
  }
  Bits = reinterpret_cast<std::uint8_t*>(Handle.Data.get()) + offset;

  int count = 0;
  if (bits == 24) {
    Palette = CreateFixedPalette();
    count = 256;
  } else {
    Palette = CreateDibPalette(Info);
    count = 1 << bits;
  }
  if (Palette) {
    // Entries past the colour table's own stay black.
    PaletteEntries.reset(new (std::nothrow) TPaletteEntry[count]());
    if (PaletteEntries) {
      PaletteEntryCount = count;
      Palette->GetEntries(0, count, PaletteEntries.get());
    }
  }
  if (!Palette || !PaletteEntries) Release();
}

TDib::~TDib() { Release(); }

void TDib::Release() {
  Handle = {};
  Info = nullptr;
  Bits = nullptr;
  Palette.reset();
  PaletteEntries.reset();
  PaletteEntryCount = 0;
  StretchedBitmap.reset();
}

TRgb TDib::ReadPixel(std::int16_t x, std::int16_t y) const {
  const std::uint8_t* row = Row(y);
  int index = 0;
  switch (Info->biBitCount) {
    case 8:
      index = row[x];
      break;
    case 4:
      index = (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2]) & 0x0F;
      break;
    default:
      index = (row[x / 8] >> (7 - x % 8)) & 1;
      break;
  }
  const TPaletteEntry& e = PaletteEntries[index];
  return {e.peBlue, e.peGreen, e.peRed};
}

void TDib::WritePixel(std::int16_t, std::int16_t, const TRgb&) {}

TRgb TDib24::ReadPixel(std::int16_t x, std::int16_t y) const {
  TRgb c;
  std::memcpy(&c, Row(y) + 3 * static_cast<std::ptrdiff_t>(x), 3);
  return c;
}

void TDib24::WritePixel(std::int16_t x, std::int16_t y, const TRgb& rgb) {
  std::memcpy(Row(y) + 3 * static_cast<std::ptrdiff_t>(x), &rgb, 3);
  BitsChanged = 1;
}

void TDib::CopyResampled(const TDib& src) {
  if (IsEmpty() || src.IsEmpty()) return;
  const std::int16_t dw = Width(), dh = Height();
  const std::int16_t sw = src.Width(), sh = src.Height();
  auto sourceColumn = [&](std::int32_t i) { return static_cast<std::int16_t>(std::int32_t{sw} * i / dw); };
  // The table only saves a division per pixel: without memory for it the
  // columns are computed where they are needed, with the same result.
  std::unique_ptr<std::int16_t[]> column(new (std::nothrow) std::int16_t[static_cast<std::size_t>(dw)]);
  if (column)
    for (std::int32_t i = 0; i < dw; ++i) column[i] = sourceColumn(i);
  for (std::int32_t j = 0; j < dh; ++j) {
    const auto sy = static_cast<std::int16_t>(std::int32_t{sh} * j / dh);
    for (std::int32_t i = 0; i < dw; ++i)
      WritePixel(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j),
                 src.ReadPixel(column ? column[i] : sourceColumn(i), sy));
  }
}

std::unique_ptr<TDib> AdoptDib(TDibBlock block) {
  const bool is24 = block && block.Size >= BitmapInfoHeaderSize && block.Header()->biBitCount == 24;
  std::unique_ptr<TDib> dib = is24 ? std::unique_ptr<TDib>(new (std::nothrow) TDib24(std::move(block)))
                                   : std::unique_ptr<TDib>(new (std::nothrow) TDib(std::move(block)));
  return dib;
}

}  // namespace quelvane

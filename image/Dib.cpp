/*
 * Builds pictures as single memory blocks and reads and writes their pixels. The constructor that
 * adopts a block checks its depth and size once, and the pixel calls then rely on that without
 * testing anything; a refused block leaves the picture empty. TResampledCopy works out source
 * columns first, then fills rows or parts of them, directly in memory where both pictures allow it
 * and through the pixel calls otherwise.
 */
#include "image/Dib.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <typeinfo>
#include <utility>

namespace quelvane {
namespace {

bool IsSupportedDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

}  // namespace

// The product is taken in 64 bits so that it can't overflow before the division. Five pixels of 24
// bits are 120 bits: (120 + 31) / 32 = 4 words, so 16 bytes, one of them padding.
std::int32_t RowBytesFor(std::int32_t width, std::int32_t bitCount) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(width) * bitCount + 31) / 32 * 4);
}

TDibBlock AllocDib(std::int16_t width, std::int16_t height, std::int16_t bitCount) {
  TDibBlock block;
  if (width <= 0 || height <= 0 || !IsSupportedDepth(bitCount)) return block;
  const std::size_t colours = bitCount == 24 ? 0 : std::size_t{1} << bitCount;
  const std::size_t size =
      static_cast<std::size_t>(RowBytesFor(width, bitCount)) * height + 4 * colours + BitmapInfoHeaderSize;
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
    // One entry for each value a pixel can hold, so ReadPixel can index the entries unchecked.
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

// Info and Bits point into the block, so they are cleared with it; a null Info is what IsEmpty
// tests and what makes the sizes read as 0.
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
      // The left pixel of a pair is in the high half: of byte 0xA3, x = 0 reads 10 and x = 1 reads
      // 3.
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
  TResampledCopy(*this, src).Rows(0, Height());
  // The row path stores bytes without calling WritePixel, so the change is marked here for the
  // next Draw.
  if (!IsEmpty() && !src.IsEmpty()) BitsChanged = 1;
}

// Exact types are compared because a further derived class could override the pixel calls, which
// direct row access would bypass. An 8-bit source needs all 256 entries, since any byte may occur.
bool TDib::CopiesByRows(const TDib& src) const {
  const bool to24 = typeid(*this) == typeid(TDib24) && BitCount() == 24;
  const bool from24 = typeid(src) == typeid(TDib24) && src.BitCount() == 24;
  const bool from8 = typeid(src) == typeid(TDib) && src.BitCount() == 8 && src.PaletteEntryCount >= 256;
  return to24 && (from24 || from8);
}

TResampledCopy::TResampledCopy(TDib& dst, const TDib& src) : Dst(dst), Src(src), Empty(dst.IsEmpty() || src.IsEmpty()) {
  if (Empty) return;
  const std::int16_t dw = dst.Width();
  // The tables only save work per pixel: without memory for them the columns
  // are computed where they are needed, with the same result.
  Column.reset(new (std::nothrow) std::int16_t[static_cast<std::size_t>(dw)]);
  if (!Column) return;
  for (std::int32_t i = 0; i < dw; ++i) Column[i] = SourceColumn(i);
  if (!dst.CopiesByRows(src)) return;
  Offset.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(dw)]);
  if (!Offset) return;
  ByRows_ = true;
  if (src.BitCount() == 24) {
    for (std::int32_t i = 0; i < dw; ++i) Offset[i] = 3 * std::int32_t{Column[i]};
  } else {
    FromPalette = true;
    for (int c = 0; c < 256; ++c) {
      const TPaletteEntry& e = src.PaletteEntries[c];
      // Blue is the lowest byte, so on a little-endian machine the word's first three bytes lie in
      // the order of a 24-bit pixel.
      Colour[c] = std::uint32_t{e.peBlue} | std::uint32_t{e.peGreen} << 8 | std::uint32_t{e.peRed} << 16;
    }
    for (std::int32_t i = 0; i < dw; ++i) Offset[i] = Column[i];
  }
}

// Rounds down, so the result stays below the source width for i below the destination width. From
// 2 columns to 5 the sources are 0, 0, 0, 1, 1.
std::int16_t TResampledCopy::SourceColumn(int i) const {
  return static_cast<std::int16_t>(std::int32_t{Src.Width()} * i / Dst.Width());
}

void TResampledCopy::Rows(int rowBegin, int rowEnd) const {
  if (Empty) return;
  rowBegin = std::max(rowBegin, 0);
  rowEnd = std::min<int>(rowEnd, Dst.Height());
  for (int j = rowBegin; j < rowEnd; ++j) Span(j, 0, Dst.Width());
}

void TResampledCopy::Span(int row, int colBegin, int colEnd) const {
  if (Empty || row < 0 || row >= Dst.Height()) return;
  const std::int16_t dw = Dst.Width(), dh = Dst.Height();
  colBegin = std::max(colBegin, 0);
  colEnd = std::min<int>(colEnd, dw);
  if (colBegin >= colEnd) return;
  const auto sy = static_cast<std::int16_t>(std::int32_t{Src.Height()} * row / dh);
  if (!ByRows_) {
    for (int i = colBegin; i < colEnd; ++i)
      Dst.WritePixel(static_cast<std::int16_t>(i), static_cast<std::int16_t>(row),
                     Src.ReadPixel(Column ? Column[i] : SourceColumn(i), sy));
    return;
  }
  // Each pixel stored as a 4-byte word whose last byte the next pixel
  // overwrites; the part's last pixel takes its 3 bytes alone. A 24-bit pixel
  // is read as the word that ends with it, which never lies past the block
  // (the header lies before the rows). Plain pointers: the byte stores may
  // alias anything reached through an object, which would then be loaded
  // again for every pixel.
  const std::uint8_t* in = Src.Row(sy);
  std::uint8_t* out = Dst.Row(row);
  const std::int32_t* offset = Offset.get();
  const int last = colEnd - 1;
  if (!FromPalette) {
    if (Src.Width() == dw) {
      std::memcpy(out + 3 * colBegin, in + 3 * colBegin, 3 * static_cast<std::size_t>(colEnd - colBegin));
      return;
    }
    for (int i = colBegin; i < last; ++i) {
      std::uint32_t word;
      // For source column 2 the offset is 6: bytes 5 to 8 are loaded and the shift drops byte 5,
      // leaving the pixel and a zero byte on a little-endian machine.
      std::memcpy(&word, in + offset[i] - 1, 4);
      word >>= 8;
      std::memcpy(out + 3 * i, &word, 4);
    }
    // A fourth byte here would land in the neighbouring part, which another thread may be filling,
    // or past the row's pixels.
    std::memcpy(out + 3 * last, in + offset[last], 3);
  } else {
    const std::uint32_t* colour = Colour.data();
    for (int i = colBegin; i < last; ++i) std::memcpy(out + 3 * i, &colour[in[offset[i]]], 4);
    std::memcpy(out + 3 * last, &colour[in[offset[last]]], 3);
  }
}

// The class must match the depth: a plain TDib would read 24-bit rows through the 1-bit case and
// ignore writes. The result is null when the object itself can't be allocated.
std::unique_ptr<TDib> AdoptDib(TDibBlock block) {
  const bool is24 = block && block.Size >= BitmapInfoHeaderSize && block.Header()->biBitCount == 24;
  std::unique_ptr<TDib> dib = is24 ? std::unique_ptr<TDib>(new (std::nothrow) TDib24(std::move(block)))
                                   : std::unique_ptr<TDib>(new (std::nothrow) TDib(std::move(block)));
  return dib;
}

}  // namespace quelvane

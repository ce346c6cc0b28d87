// Pictures in memory as packed device-independent bitmaps: one block holding
// the 40-byte header, the colour table and the rows, stored bottom-up and
// padded to 4 bytes. Pixel coordinates are stored rows: y = 0 is the bottom
// row of the picture as shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/BitmapInfo.h"
#include "image/DisplaySurface.h"
#include "image/Palette.h"
#include "image/Rgb.h"
#include "platform/DeviceBitmap.h"

namespace quelvane {

// A packed picture's memory block.
struct TDibBlock {
  std::unique_ptr<std::byte[]> Data;
  std::size_t Size = 0;
  explicit operator bool() const { return Data != nullptr; }
  TBitmapInfoHeader* Header() const { return reinterpret_cast<TBitmapInfoHeader*>(Data.get()); }
};

// Bytes per stored row: ((width × bitCount + 31) div 32) × 4, in 32 bits.
std::int32_t RowBytesFor(std::int32_t width, std::int32_t bitCount);
// A zero-filled block for the header, 2^bitCount table entries (none for 24
// bits) and the rows; empty when memory runs out.
TDibBlock AllocDib(std::int16_t width, std::int16_t height, std::int16_t bitCount);

class TDib {
 public:
  TDib();
  // A new all-black picture; empty when memory runs out.
  TDib(std::int16_t width, std::int16_t height, std::int16_t bitCount);
  // Adopts a packed picture. The block must hold the header, its colour table
  // and every row; otherwise, or when no palette can be made, the picture is
  // empty and the block freed.
  explicit TDib(TDibBlock block);
  TDib(const TDib&) = delete;
  TDib& operator=(const TDib&) = delete;
  virtual ~TDib();

  // Colour of pixel (x, y), stored rows; no coordinate is tested.
  virtual TRgb ReadPixel(std::int16_t x, std::int16_t y) const;
  // Stores a colour; only 24-bit pictures take it.
  virtual void WritePixel(std::int16_t x, std::int16_t y, const TRgb& rgb);

  void Release();
  bool IsEmpty() const { return Info == nullptr; }
  std::int16_t Width() const { return Info ? static_cast<std::int16_t>(Info->biWidth) : 0; }
  std::int16_t Height() const { return Info ? static_cast<std::int16_t>(Info->biHeight) : 0; }
  std::int16_t BitCount() const { return Info ? static_cast<std::int16_t>(Info->biBitCount) : 0; }
  void GetSize(std::int16_t& width, std::int16_t& height) const {
    width = Width();
    height = Height();
  }
  // Fills this picture from src, nearest pixel, scaled to this picture's size.
  void CopyResampled(const TDib& src);
  // Whether a copy from src goes by rows (TResampledCopy::ByRows).
  bool CopiesByRows(const TDib& src) const;
  void EnablePrestretch() { UsePrestretched = 1; }
  void DisablePrestretch() {
    StretchedBitmap.reset();
    UsePrestretched = 0;
  }
  // Paints the part under paint (display coordinates) of the picture shown
  // zoomWidth × zoomHeight, through the prestretched bitmap when one is kept.
  void Draw(TDisplaySurface& dc, const TPaintRect& paint, std::int16_t zoomWidth, std::int16_t zoomHeight);
  void Prestretch(TSpanRect src, TSpanRect dst, std::int16_t zoomWidth, std::int16_t zoomHeight,
                  TDisplaySurface& screen);
  // Draws src of the picture (rows from the top) into dst of dc.
  void Render(TDisplaySurface& dc, const TSpanRect& src, const TSpanRect& dst, std::int16_t zoomWidth,
              std::int16_t zoomHeight);

  // The start of stored row y.
  std::uint8_t* Row(std::int32_t y) const { return Bits + static_cast<std::ptrdiff_t>(y) * RowBytes; }
  const TDibBlock& Block() const { return Handle; }

  TDibBlock Handle;
  TBitmapInfoHeader* Info = nullptr;
  std::uint8_t* Bits = nullptr;
  std::int32_t RowBytes = 0;
  std::unique_ptr<TDeviceBitmap> StretchedBitmap;
  std::int16_t StretchedWidth = 0;
  std::int16_t StretchedHeight = 0;
  std::int16_t BitsChanged = 0;
  std::int16_t UsePrestretched = 1;
  std::unique_ptr<TPalette> Palette;
  std::unique_ptr<TPaletteEntry[]> PaletteEntries;
  int PaletteEntryCount = 0;
};

class TDib24 : public TDib {
 public:
  TDib24() = default;
  TDib24(std::int16_t width, std::int16_t height) : TDib(width, height, 24) {}
  explicit TDib24(TDibBlock block) : TDib(std::move(block)) {}

  TRgb ReadPixel(std::int16_t x, std::int16_t y) const override;
  void WritePixel(std::int16_t x, std::int16_t y, const TRgb& rgb) override;
};

// CopyResampled in parts: the column table (and the colours of an 8-bit
// source) made once, then any part of the destination filled with exactly
// the pixels the whole copy gives it. BitsChanged is left to the caller.
class TResampledCopy {
 public:
  TResampledCopy(TDib& dst, const TDib& src);
  // True for a 24-bit TDib24 filled from a 24-bit TDib24 or an 8-bit TDib:
  // then a part touches nothing but its own bytes, so parts can be filled
  // on several threads at once. Other pictures go through their own calls.
  bool ByRows() const { return ByRows_; }
  // Stored rows rowBegin .. rowEnd − 1, whole.
  void Rows(int rowBegin, int rowEnd) const;
  // Columns colBegin .. colEnd − 1 of stored row.
  void Span(int row, int colBegin, int colEnd) const;

 private:
  TDib& Dst;
  const TDib& Src;
  bool Empty, ByRows_;
  std::vector<std::int16_t> Column;
  std::vector<std::int32_t> Offset;   // ByRows: byte offset in the source row (24 bits) or the column
  std::vector<std::uint32_t> Colour;  // ByRows from 8 bits: blue | green << 8 | red << 16
};

// The picture object for a packed picture: a TDib24 for 24 bits, a TDib
// otherwise. It may come out empty (see TDib(TDibBlock)).
std::unique_ptr<TDib> AdoptDib(TDibBlock block);

}  // namespace quelvane

// Showing a picture at any display size, through a prestretched bitmap of
// that size when one is kept.
#include <algorithm>
#include <vector>

#include "image/Dib.h"
#include "image/DitherNoise.h"

namespace quelvane {
namespace {

TSpanRect ToSpan(int left, int top, int right, int bottom) { return {left, top, right - left, bottom - top}; }

}  // namespace

// The source rectangle may reach past the picture: what lies outside comes out black and is not
// read, since ReadPixel tests no coordinate.
void StretchToRgb32(const TDib& dib, const TSpanRect& src, int dstW, int dstH, std::uint32_t* out,
                    std::ptrdiff_t outStride) {
  if (dstW <= 0 || dstH <= 0 || src.W <= 0 || src.H <= 0) return;
  std::vector<std::int16_t> columns(static_cast<std::size_t>(dstW));
  for (int i = 0; i < dstW; ++i)
    columns[i] = static_cast<std::int16_t>(src.X + static_cast<std::int64_t>(i) * src.W / dstW);
  const int w = dib.Width(), h = dib.Height();
  for (int j = 0; j < dstH; ++j) {
    // Destination row j (from the top) shows source row src top + j·h/dstH.
    const int fromTop = static_cast<int>(static_cast<std::int64_t>(j) * src.H / dstH);
    // Stored rows count from the bottom, so the top destination row takes the highest one: with
    // src.Y = 10 and src.H = 20, row 0 reads stored row 29.
    const int stored = src.Y + src.H - 1 - fromTop;
    std::uint32_t* row = out + j * outStride;
    if (stored < 0 || stored >= h) {
      for (int i = 0; i < dstW; ++i) row[i] = 0;
      continue;
    }
    for (int i = 0; i < dstW; ++i) {
      const int x = columns[i];
      if (x < 0 || x >= w) {
        row[i] = 0;
        continue;
      }
      const TRgb c = dib.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(stored));
      row[i] = std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
    }
  }
}

// Brings the kept bitmap up to date if needed and copies the painted part from it; without one,
// the picture is rendered straight to dc.
void TDib::Draw(TDisplaySurface& dc, const TPaintRect& area, std::int16_t zoomWidth, std::int16_t zoomHeight) {
  if (!Info || zoomWidth <= 0 || zoomHeight <= 0) return;
  // Only the picture's own area is drawn: outside it there is nothing to read.
  TPaintRect paint = area;
  paint.Left = std::max(paint.Left, 0);
  paint.Top = std::max(paint.Top, 0);
  paint.Right = std::min(paint.Right, int{zoomWidth});
  paint.Bottom = std::min(paint.Bottom, int{zoomHeight});
  if (paint.Right <= paint.Left || paint.Bottom <= paint.Top) return;
  const std::int64_t w = Width(), h = Height();
  // Both edges are scaled, then subtracted. A picture 100 wide, shown 200 wide and painted from 50
  // to 150, gives source columns 25 to 75, so X = 25 and W = 50.
  const TSpanRect src =
      ToSpan(static_cast<int>(paint.Left * w / zoomWidth), static_cast<int>(paint.Top * h / zoomHeight),
             static_cast<int>(paint.Right * w / zoomWidth), static_cast<int>(paint.Bottom * h / zoomHeight));
  const TSpanRect dst = ToSpan(paint.Left, paint.Top, paint.Right, paint.Bottom);
  if (!StretchedBitmap || BitsChanged == 1 || StretchedWidth != zoomWidth || StretchedHeight != zoomHeight)
    Prestretch(src, dst, zoomWidth, zoomHeight, dc);
  if (!StretchedBitmap) {
    Render(dc, src, dst, zoomWidth, zoomHeight);
    return;
  }
  std::unique_ptr<TDisplaySurface> memory = dc.CreateCompatible();
  if (!memory) return;
  const TPalette* oldMemory = memory->SelectPalette(Palette.get(), true);
  const TPalette* oldDc = dc.SelectPalette(Palette.get(), true);
  dc.RealizePalette();
  TDeviceBitmap* old = memory->SelectBitmap(StretchedBitmap.get());
  // The kept bitmap covers the whole zoomed picture, so a point has the same coordinates in it as
  // on the display.
  dc.BitBlt(dst.X, dst.Y, dst.W, dst.H, *memory, dst.X, dst.Y);
  memory->SelectBitmap(old);
  if (oldMemory) memory->SelectPalette(oldMemory, true);
  if (oldDc) dc.SelectPalette(oldDc, true);
}

void TDib::Prestretch(TSpanRect src, TSpanRect dst, std::int16_t zoomWidth, std::int16_t zoomHeight,
                      TDisplaySurface& screen) {
  if (UsePrestretched == 0) return;
  std::unique_ptr<TDisplaySurface> memory = screen.CreateCompatible();
  if (!memory) return;
  // A bitmap of another size can't be reused; one of the right size is drawn over when only the
  // pixels changed.
  if (StretchedBitmap && (StretchedWidth != zoomWidth || StretchedHeight != zoomHeight)) StretchedBitmap.reset();
  // A new bitmap, or changed pixels, are rendered whole: a part of the window
  // that was covered while the pixels changed is never painted then, and
  // would keep old content once the flag is cleared.
  if (!StretchedBitmap || BitsChanged == 1) {
    if (!StretchedBitmap) StretchedBitmap = memory->CreateBitmap(zoomWidth, zoomHeight);
    StretchedWidth = zoomWidth;
    StretchedHeight = zoomHeight;
    dst = {0, 0, zoomWidth, zoomHeight};
    src = {0, 0, Width(), Height()};
  }
  if (StretchedBitmap) {
    TDeviceBitmap* old = memory->SelectBitmap(StretchedBitmap.get());
    Render(*memory, src, dst, zoomWidth, zoomHeight);
    memory->SelectBitmap(old);
  }
  // Later paints can copy the bitmap until a pixel is written again. The early returns above leave
  // the flag set.
  BitsChanged = 0;
}

// Draws to the display directly or into the kept bitmap for Prestretch. The dithering branch works
// from dst and the zoom alone; only StretchDIBits uses src.
void TDib::Render(TDisplaySurface& dc, const TSpanRect& src, const TSpanRect& dst, std::int16_t zoomWidth,
                  std::int16_t zoomHeight) {
  const int bits = dc.BitsPixel() * dc.Planes();
  dc.BeginWaitCursor();
  // Selected before any pixel is drawn, because SetPixelIndex takes indexes into the selected
  // palette.
  const TPalette* old = dc.SelectPalette(Palette.get(), true);
  dc.RealizePalette();
  dc.SetStretchBltMode(COLORONCOLOR);
  const std::int64_t w = Width(), h = Height();
  if (BitCount() == 24 && bits == 8) {
    // A 256-colour display: dither every pixel onto the fixed palette.
    std::vector<std::int16_t> columns(static_cast<std::size_t>(dst.W > 0 ? dst.W : 0));
    for (int i = 0; i < dst.W; ++i) columns[i] = static_cast<std::int16_t>(w * (dst.X + i) / zoomWidth);
    for (int y = dst.Y; y < dst.Y + dst.H; ++y) {
      // Display rows run downwards, stored rows upwards: for h = 100 shown 200 high, y = 0 reads
      // row 99 and y = 199 reads row 0.
      const auto sy = static_cast<std::int16_t>(h - 1 - h * y / zoomHeight);
      for (int i = 0; i < dst.W; ++i) dc.SetPixelIndex(dst.X + i, y, DitherIndex(ReadPixel(columns[i], sy)));
    }
  } else {
    // Turns the top-based src.Y into the lowest stored row: with h = 100, Y = 10 and H = 20 it is
    // 70, for stored rows 70 to 89.
    dc.StretchDIBits(dst, TSpanRect{src.X, static_cast<int>(h) - src.Y - src.H, src.W, src.H}, *this);
  }
  dc.SelectPalette(old, true);
  dc.EndWaitCursor();
}

}  // namespace quelvane

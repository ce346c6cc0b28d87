// A surface a picture is shown on: a window being painted or a memory
// surface with a bitmap selected, in display coordinates. The Qt display
// implements it; the tests use a recording one.
#pragma once

#include <cstdint>
#include <memory>

#include "image/Palette.h"
#include "platform/DeviceBitmap.h"

namespace quelvane {

class TDib;

// A position and a size.
struct TSpanRect {
  int X = 0, Y = 0, W = 0, H = 0;
  friend bool operator==(const TSpanRect&, const TSpanRect&) = default;
};

// Left, top, right, bottom; right and bottom outside.
struct TPaintRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

constexpr int COLORONCOLOR = 3;

class TDisplaySurface {
 public:
  virtual ~TDisplaySurface() = default;
  virtual int BitsPixel() const = 0;
  virtual int Planes() const { return 1; }
  // A memory surface of the same kind; null when none can be made.
  virtual std::unique_ptr<TDisplaySurface> CreateCompatible() = 0;
  // A bitmap of this surface's format (contents undefined); null when it
  // can't be made.
  virtual std::unique_ptr<TDeviceBitmap> CreateBitmap(int width, int height) = 0;
  // On a memory surface: draw into bitmap from now on. Returns the previous one.
  virtual TDeviceBitmap* SelectBitmap(TDeviceBitmap* bitmap) = 0;
  // Copies (sx, sy, w, h) of source to (x, y) here.
  virtual void BitBlt(int x, int y, int w, int h, TDisplaySurface& source, int sx, int sy) = 0;
  // Draws src of the picture, whose y counts stored rows from the bottom,
  // stretched into dst with rows and columns dropped or repeated.
  virtual void StretchDIBits(const TSpanRect& dst, const TSpanRect& src, const TDib& dib) = 0;
  // Sets a pixel to entry index of the selected palette.
  virtual void SetPixelIndex(int x, int y, std::uint8_t index) = 0;

  virtual const TPalette* SelectPalette(const TPalette* palette, bool background) {
    (void)background;
    const TPalette* old = Palette_;
    Palette_ = palette;
    return old;
  }
  virtual int RealizePalette() { return 0; }
  virtual void SetStretchBltMode(int mode) { (void)mode; }
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  const TPalette* SelectedPalette() const { return Palette_; }

 private:
  const TPalette* Palette_ = nullptr;
};

// The colours of src (y counted in stored rows from the bottom) stretched
// nearest-pixel to dstW × dstH, as 0x00RRGGBB, top row first.
void StretchToRgb32(const TDib& dib, const TSpanRect& src, int dstW, int dstH, std::uint32_t* out,
                    std::ptrdiff_t outStride);

}  // namespace quelvane

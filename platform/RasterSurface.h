// An in-memory 24-bit drawing surface, top row first.
#pragma once

#include <vector>

#include "platform/DeviceContext.h"

namespace quelvane {

// Pixels_ holds Width_ × Height_ colours, row after row. Pixel and SetPixel don't check their
// arguments, so callers must keep 0 <= x < Width_ and 0 <= y < Height_; on a surface 10 wide, (3,
// 2) is element 23.
class TRasterSurface : public TDeviceContext {
 public:
  TRasterSurface(int width, int height, TColor fill = {});

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  TColor Pixel(int x, int y) const { return Pixels_[static_cast<std::size_t>(y) * Width_ + x]; }
  void SetPixel(int x, int y, TColor c) { Pixels_[static_cast<std::size_t>(y) * Width_ + x] = c; }
  void Clear(TColor c = {}) { Pixels_.assign(Pixels_.size(), c); }

 protected:
  void PlotPixels(const TPoint* points, std::size_t count, TColor color) override;
  void FillRect(int left, int top, int right, int bottom, TColor color) override;

 private:
  // Both sizes must stay declared before Pixels_, whose length the constructor computes from them.
  int Width_;
  int Height_;
  std::vector<TColor> Pixels_;
};

}  // namespace quelvane

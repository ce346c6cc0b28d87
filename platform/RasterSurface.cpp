/*
 * Draws points and filled rectangles into a pixel array held in memory, clipping them to the
 * surface first because SetPixel checks no bounds.
 */
#include "platform/RasterSurface.h"

#include <algorithm>

namespace quelvane {

TRasterSurface::TRasterSurface(int width, int height, TColor fill)
    : Width_(std::max(width, 0)),
      Height_(std::max(height, 0)),
      Pixels_(static_cast<std::size_t>(Width_) * Height_, fill) {}

void TRasterSurface::PlotPixels(const TPoint* points, std::size_t count, TColor color) {
  for (std::size_t i = 0; i < count; ++i) {
    const TPoint p = points[i];
    if (p.X >= 0 && p.X < Width_ && p.Y >= 0 && p.Y < Height_) SetPixel(p.X, p.Y, color);
  }
}

void TRasterSurface::FillRect(int left, int top, int right, int bottom, TColor color) {
  // Right and bottom are exclusive: -5 to 3 on a surface 10 wide fills x 0 to 2. A rectangle
  // wholly outside leaves an empty range.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, Width_);
  bottom = std::min(bottom, Height_);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) SetPixel(x, y, color);
}

}  // namespace quelvane

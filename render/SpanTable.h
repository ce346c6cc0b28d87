// For every row of the Result picture (row 0 at the top), the columns a
// triangle's outline reaches.
#pragma once

#include <cstdint>
#include <memory>

namespace quelvane {

class TSpanTable {
 public:
  static constexpr std::int16_t EmptyMinX = 32000;
  static constexpr std::int16_t EmptyMaxX = -1;

  TSpanTable(std::int16_t width, std::int16_t height);
  void Reset();
  // A point of the outline: rows outside are dropped, columns clamped.
  void AddPoint(int x, int y) {
    if (y < 0 || y >= Height) return;
    if (x < 0) x = 0;
    if (x > Width - 1) x = Width - 1;
    if (x < MinX[y]) MinX[y] = static_cast<std::int16_t>(x);
    if (x + 1 > MaxX[y]) MaxX[y] = static_cast<std::int16_t>(x + 1);
  }

  std::int16_t Width;
  std::int16_t Height;
  std::unique_ptr<std::int16_t[]> MinX;  // leftmost column reached
  std::unique_ptr<std::int16_t[]> MaxX;  // one past the rightmost
};

}  // namespace quelvane

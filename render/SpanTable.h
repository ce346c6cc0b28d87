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

  // The rows are allocated without throwing: MinX and MaxX are null when
  // memory runs out.
  TSpanTable(std::int16_t width, std::int16_t height);
  bool Allocated() const { return MinX && MaxX; }
  void Reset() { Reset(0, Height); }
  // Empties rows rowBegin .. rowEnd − 1 only.
  void Reset(int rowBegin, int rowEnd);
  // A point of the outline: rows outside are dropped, columns clamped.
  void AddPoint(int x, int y) {
    if (y < 0 || y >= Height) return;
    AddRun(x, x, y);
  }
  // The points of the digital line from (x1, y1) towards (x2, y2), its end
  // left out, that lie in rows rowBegin .. rowEnd − 1: the same spans as
  // AddPoint for each of them, without walking the rest of the line.
  void AddLine(int x1, int y1, int x2, int y2, int rowBegin, int rowEnd);

  std::int16_t Width;
  std::int16_t Height;
  std::unique_ptr<std::int16_t[]> MinX;  // leftmost column reached
  std::unique_ptr<std::int16_t[]> MaxX;  // one past the rightmost

 private:
  // Points from column a to column b (either order) of row y, inside the table.
  void AddRun(int a, int b, int y) {
    if (a > b) {
      const int t = a;
      a = b;
      b = t;
    }
    if (a < 0) a = 0;
    if (a > Width - 1) a = Width - 1;
    if (b < 0) b = 0;
    if (b > Width - 1) b = Width - 1;
    if (a < MinX[y]) MinX[y] = static_cast<std::int16_t>(a);
    if (b + 1 > MaxX[y]) MaxX[y] = static_cast<std::int16_t>(b + 1);
  }
};

}  // namespace quelvane

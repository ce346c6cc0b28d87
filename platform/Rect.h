// Rectangles with 16-bit edges; right and bottom lie outside, as on the
// Windows desktop the program's rectangles come from.
#pragma once

#include <algorithm>
#include <cstdint>

namespace quelvane {

struct TRect16 {
  std::int16_t Left = 0;
  std::int16_t Top = 0;
  std::int16_t Right = 0;
  std::int16_t Bottom = 0;

  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(std::int16_t x, std::int16_t y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
  friend bool operator==(const TRect16&, const TRect16&) = default;
};

// The smallest rectangle holding both; an empty rectangle contributes nothing,
// and the union of two empty rectangles is the empty rectangle (0, 0, 0, 0).
inline TRect16 UnionRect(const TRect16& a, const TRect16& b) {
  if (a.IsEmpty()) return b.IsEmpty() ? TRect16{} : b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

}  // namespace quelvane

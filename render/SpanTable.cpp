/*
 * Keeps one half-open span of columns per row: Reset empties rows and AddLine then widens them
 * with the runs of an outline. Both cut the row range to the table first, so it may reach beyond
 * either end.
 */
#include "render/SpanTable.h"

#include <algorithm>
#include <new>

#include "platform/LineDDA.h"

namespace quelvane {

TSpanTable::TSpanTable(std::int16_t width, std::int16_t height)
    : Width(width),
      Height(height),
      MinX(new (std::nothrow) std::int16_t[static_cast<std::size_t>(std::max<std::int16_t>(height, 0))]),
      MaxX(new (std::nothrow) std::int16_t[static_cast<std::size_t>(std::max<std::int16_t>(height, 0))]) {}

void TSpanTable::Reset(int rowBegin, int rowEnd) {
  rowBegin = std::max(rowBegin, 0);
  rowEnd = std::min<int>(rowEnd, Height);
  if (rowBegin >= rowEnd) return;
  // An untouched row keeps its left end, 32000, beyond its right end, −1.
  std::fill(MinX.get() + rowBegin, MinX.get() + rowEnd, EmptyMinX);
  std::fill(MaxX.get() + rowBegin, MaxX.get() + rowEnd, EmptyMaxX);
}

void TSpanTable::AddLine(int x1, int y1, int x2, int y2, int rowBegin, int rowEnd) {
  LineDDARows(x1, y1, x2, y2, std::max(rowBegin, 0), std::min<int>(rowEnd, Height),
              [this](int y, int first, int last) { AddRun(first, last, y); });
}

}  // namespace quelvane

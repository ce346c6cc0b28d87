#include "render/SpanTable.h"

#include <algorithm>
#include <new>

namespace quelvane {

TSpanTable::TSpanTable(std::int16_t width, std::int16_t height)
    : Width(width),
      Height(height),
      // Without memory the arrays stay null, for the owner to see.
      MinX(new (std::nothrow) std::int16_t[static_cast<std::size_t>(std::max<std::int16_t>(height, 0))]),
      MaxX(new (std::nothrow) std::int16_t[static_cast<std::size_t>(std::max<std::int16_t>(height, 0))]) {}

void TSpanTable::Reset() {
  std::fill_n(MinX.get(), Height, EmptyMinX);
  std::fill_n(MaxX.get(), Height, EmptyMaxX);
}

}  // namespace quelvane

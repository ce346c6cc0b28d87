#pragma once

#include <cstdint>

namespace quelvane {

// A colour in the byte order of a 24-bit bitmap pixel.
struct TRgb {
  std::uint8_t Blue = 0;
  std::uint8_t Green = 0;
  std::uint8_t Red = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};
static_assert(sizeof(TRgb) == 3);

}  // namespace quelvane

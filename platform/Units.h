// The program's fixed-point units, named once.
#pragma once

#include <cstdint>

#include "platform/Wrap.h"

namespace quelvane {

// Mesh units: 16384 is the full width (x) or height (y) of whatever picture
// is meant, so one position serves every picture size and zoom.
constexpr std::int32_t MESH_UNIT = 16384;
constexpr int MESH_SHIFT = 14;

// The renderer's fixed point: dissolve weights and the coordinates along a
// triangle are scaled by 65536.
constexpr std::int32_t FIXED_ONE = 65536;
constexpr int FIXED_SHIFT = 16;

// The Result picture's size until the user chooses another.
constexpr std::int16_t DEFAULT_OUTPUT_WIDTH = 320;
constexpr std::int16_t DEFAULT_OUTPUT_HEIGHT = 200;

// A position in mesh units as a pixel of a picture size pixels across:
// (v × size) >> 14, in 32 bits, kept to 16 bits.
constexpr std::int16_t MeshToPixel(std::int32_t v, std::int32_t size) {
  return Wrap16(Sar32(Mul32(v, size), MESH_SHIFT));
}

}  // namespace quelvane

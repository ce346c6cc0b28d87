// One triangle laid on one picture, in mesh units (16384 = full size).
#pragma once

#include <cstdint>

#include "image/Dib.h"
#include "project/MeshShapes.h"

namespace quelvane {

class TTriangleMap {
 public:
  std::int32_t EdgeBX = 0, EdgeBY = 0;    // B − A
  std::int32_t EdgeCX = 0, EdgeCY = 0;    // C − A
  std::int32_t OriginX = 0, OriginY = 0;  // A
  // B − A and C − A without the 16-bit wrap, for the precise arithmetic.
  std::int32_t ExactBX = 0, ExactBY = 0;
  std::int32_t ExactCX = 0, ExactCY = 0;
  const TDib* Picture = nullptr;
  TRgb Sample;
  std::int16_t Width = 0, Height = 0;
  float UnitsPerPixelX = 0, UnitsPerPixelY = 0;  // 16384 / Width, 16384 / Height

  void Bind(const TDib& picture);
  // The triangle's vertices at frame; differences taken in 16 bits.
  void SetTriangle(const TTriangle& triangle, std::int16_t frame);
};

}  // namespace quelvane

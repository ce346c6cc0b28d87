/*
 * Prepares the numbers for laying a triangle on a picture: Bind takes the picture and its scale,
 * SetTriangle corner A and the two edges from it.
 */
#include "render/TriangleMap.h"

#include "platform/Units.h"
#include "platform/Wrap.h"

namespace quelvane {

void TTriangleMap::Bind(const TDib& picture) {
  // Only the address is kept, so the picture must outlive its use here.
  Picture = &picture;
  Width = picture.Width();
  Height = picture.Height();
  UnitsPerPixelX = static_cast<float>(double{MESH_UNIT} / Width);
  UnitsPerPixelY = static_cast<float>(double{MESH_UNIT} / Height);
}

void TTriangleMap::SetTriangle(const TTriangle& triangle, std::int16_t frame) {
  const TCtrlPoint& a = triangle.A->At(frame);
  const TCtrlPoint& b = triangle.B->At(frame);
  const TCtrlPoint& c = triangle.C->At(frame);
  // From −20000 to 20000 the wrapped difference is −25536, the exact one 40000.
  EdgeBX = Sub16(b.X, a.X);
  EdgeBY = Sub16(b.Y, a.Y);
  EdgeCX = Sub16(c.X, a.X);
  EdgeCY = Sub16(c.Y, a.Y);
  ExactBX = std::int32_t{b.X} - a.X;
  ExactBY = std::int32_t{b.Y} - a.Y;
  ExactCX = std::int32_t{c.X} - a.X;
  ExactCY = std::int32_t{c.Y} - a.Y;
  OriginX = a.X;
  OriginY = a.Y;
}

}  // namespace quelvane

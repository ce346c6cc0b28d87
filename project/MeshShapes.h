// The drawable shapes of a project: control points and triangles. Positions
// are in mesh units (16384 = the picture's full width or height).
#pragma once

#include <cstdint>

#include "platform/DeviceContext.h"
#include "platform/Rect.h"

namespace quelvane {

class TMeshShape {
 public:
  virtual ~TMeshShape() = default;
  virtual void Draw(TDeviceContext& dc) const;
  // Bounding rectangle in mesh units at frame f.
  virtual TRect16 Bounds(std::int16_t frame) const;
};

// The shape that stands for "no point".
extern TMeshShape NoShape;

// One record of the position store. The head record of a point's block is
// its identity and holds its display position in window pixels; the record
// f + 1 places after the head holds the position at frame f.
class TCtrlPoint : public TMeshShape {
 public:
  std::int16_t X = 0;
  std::int16_t Y = 0;

  // The square outline around the head's display position.
  void Draw(TDeviceContext& dc) const override;
  // (x, y, x + 1, y + 1) of the position at frame f; called on a head.
  TRect16 Bounds(std::int16_t frame) const override;
  void DrawCross(TDeviceContext& dc) const;

  TCtrlPoint& At(std::int16_t frame) { return *(this + frame + 1); }
  const TCtrlPoint& At(std::int16_t frame) const { return *(this + frame + 1); }
};

class TTriangle : public TMeshShape {
 public:
  TCtrlPoint* A = nullptr;
  TCtrlPoint* B = nullptr;
  TCtrlPoint* C = nullptr;

  TTriangle() = default;
  TTriangle(TCtrlPoint* a, TCtrlPoint* b, TCtrlPoint* c) : A(a), B(b), C(c) {}

  // The closed outline A, B, C, A through the heads' display positions.
  void Draw(TDeviceContext& dc) const override;
  TRect16 Bounds(std::int16_t frame) const override;

  TCtrlPoint*& Vertex(int i) { return i == 0 ? A : (i == 1 ? B : C); }
  TCtrlPoint* Vertex(int i) const { return i == 0 ? A : (i == 1 ? B : C); }
  bool Uses(const TMeshShape* p) const { return A == p || B == p || C == p; }
};

}  // namespace quelvane

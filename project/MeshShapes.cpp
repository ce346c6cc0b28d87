/*
 * Outlines points and triangles and gives their bounds. Drawing takes window pixels from a point's
 * head, so those must have been refreshed for the frame first, while Bounds takes mesh units from
 * the record of the frame asked for. TMeshShape itself draws nothing, which lets NoShape stand in
 * for a missing selection.
 */
#include "project/MeshShapes.h"

#include "platform/Wrap.h"
#include "project/MorphMesh.h"

namespace quelvane {

TMeshShape NoShape;

void TMeshShape::Draw(TDeviceContext&) const {}

TRect16 TMeshShape::Bounds(std::int16_t) const { return {}; }

void TCtrlPoint::Draw(TDeviceContext& dc) const {
  const int s = TMorphMesh::PointSize;
  dc.Rectangle(X - s, Y - s, X + s, Y + s);
}

void TCtrlPoint::DrawCross(TDeviceContext& dc) const {
  const int s = TMorphMesh::PointSize;
  dc.MoveTo(X - s, Y - s);
  dc.LineTo(X + s, Y + s);
  dc.MoveTo(X + s, Y - s);
  dc.LineTo(X - s, Y + s);
}

TRect16 TCtrlPoint::Bounds(std::int16_t frame) const {
  const TCtrlPoint& p = At(frame);
  return {p.X, p.Y, Add16(p.X, 1), Add16(p.Y, 1)};
}

void TTriangle::Draw(TDeviceContext& dc) const {
  dc.MoveTo(A->X, A->Y);
  dc.LineTo(B->X, B->Y);
  dc.LineTo(C->X, C->Y);
  dc.LineTo(A->X, A->Y);
}

TRect16 TTriangle::Bounds(std::int16_t frame) const {
  return UnionRect(UnionRect(A->Bounds(frame), B->Bounds(frame)), C->Bounds(frame));
}

}  // namespace quelvane

// The mesh overlay: edges under squares, the selected square over the
// others, crosses of the pending triangle on top.
#include "project/MorphMesh.h"

namespace quelvane {

void TMorphMesh::Draw(std::int16_t f, TDeviceContext& dc, std::int16_t width, std::int16_t height) {
  const TPen* oldPen = dc.SelectObject(LinePen.get());
  const TBrush* oldBrush = dc.SelectObject(PointBrush);
  // Lines and squares are drawn from the heads' pixel positions, so every live head is brought to
  // frame f before the first triangle.
  for (int i = 0; i < PointCount_; ++i) UpdateDisplay(*Points[i], f, width, height);
  for (int i = 0; i < TriangleCount_; ++i) Triangles[i].Draw(dc);
  dc.SelectObject(PointPen.get());
  for (int i = 0; i < PointCount_; ++i) Points[i]->Draw(dc);
  dc.SelectObject(SelectedPen.get());
  dc.SelectObject(SelectedBrush);
  // With nothing selected this is NoShape, which draws nothing, so no test is needed.
  Selected_->Draw(dc);
  dc.SelectObject(PointPen.get());
  dc.SelectObject(PointBrush);
  for (int i = 0; i < PendingCount_; ++i) {
    const TCtrlPoint* p = Pending_.Vertex(i);
    if (p == Selected_) {
      dc.SelectObject(SelectedPen.get());
      dc.SelectObject(SelectedBrush);
      p->DrawCross(dc);
      // Back to the ordinary pen and brush, or the crosses of later picks would get the selected
      // colour.
      dc.SelectObject(PointPen.get());
      dc.SelectObject(PointBrush);
    } else {
      p->DrawCross(dc);
    }
  }
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

}  // namespace quelvane

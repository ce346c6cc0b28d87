#include "app/FrameView.h"

#include "app/MorphFrame.h"
#include "platform/qt/PainterContext.h"

namespace quelvane {

TFrameView::TFrameView(TMorphFrame& frame, const char* name, QWidget* parent)
    : TAnimWindow(frame, name, parent), MainFrame(frame) {
  Mode = MODE_IDLE;
}

void TFrameView::PaintOver(QPainter& painter) {
  TPainterContext dc(painter);
  MainFrame.DrawMesh(Frame, dc, ZoomWidth, ZoomHeight);
}

}  // namespace quelvane

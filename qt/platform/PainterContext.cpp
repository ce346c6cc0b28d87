/*
 * Carries out the base context's pixel and rectangle drawing on a borrowed painter, which must
 * outlive the context.
 */
#include "qt/platform/PainterContext.h"

#include <QPoint>

#include <vector>

namespace quelvane {

void TPainterContext::PlotPixels(const TPoint* points, std::size_t count, TColor color) {
  std::vector<QPoint> qpoints;
  qpoints.reserve(count);
  for (std::size_t i = 0; i < count; ++i) qpoints.emplace_back(points[i].X, points[i].Y);
  // Saved and restored so that the caller's pen and render hints survive.
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setPen(QPen(QColor(color.Red, color.Green, color.Blue), 1));
  Painter.drawPoints(qpoints.data(), static_cast<int>(qpoints.size()));
  Painter.restore();
}

void TPainterContext::FillRect(int left, int top, int right, int bottom, TColor color) {
  // Right and bottom are exclusive: left 2 and right 5 fill columns 2 to 4.
  if (right <= left || bottom <= top) return;
  Painter.fillRect(left, top, right - left, bottom - top, QColor(color.Red, color.Green, color.Blue));
}

}  // namespace quelvane

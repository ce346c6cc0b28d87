/*
 * Reduces lines and rectangles to the two primitives a surface implements, PlotPixels and
 * FillRect, in the colours of the selected pen and brush. The selected pointers start at the
 * context's own defaults and are never null, so drawing doesn't check them.
 */
#include "platform/DeviceContext.h"

#include <utility>
#include <vector>

#include "platform/LineDDA.h"

namespace quelvane {

const TBrush& TBrush::Hollow() {
  static const TBrush hollow;
  return hollow;
}

// A new device context has a black pen and a white brush.
TDeviceContext::TDeviceContext()
    : DefaultPen_(TColor{0, 0, 0}), DefaultBrush_(TColor{255, 255, 255}), Pen_(&DefaultPen_), Brush_(&DefaultBrush_) {}

TDeviceContext::~TDeviceContext() = default;

const TPen* TDeviceContext::SelectObject(const TPen* pen) {
  const TPen* old = Pen_;
  // Null goes back to the default, and the default itself may be what is returned: that pointer is
  // good only while this context lives.
  Pen_ = pen ? pen : &DefaultPen_;
  return old;
}

const TBrush* TDeviceContext::SelectObject(const TBrush* brush) {
  const TBrush* old = Brush_;
  Brush_ = brush ? brush : &DefaultBrush_;
  return old;
}

void TDeviceContext::MoveTo(int x, int y) { Position_ = {x, y}; }

void TDeviceContext::LineTo(int x, int y) {
  // Reused from line to line to save allocations; PlotPixels must not call LineTo on this thread,
  // which would clear the points it is reading.
  thread_local std::vector<TPoint> points;
  points.clear();
  LineDDA(Position_.X, Position_.Y, x, y, [](int px, int py) { points.push_back({px, py}); });
  if (!points.empty()) PlotPixels(points.data(), points.size(), Pen_->Color);
  Position_ = {x, y};
}

void TDeviceContext::Rectangle(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return;
  // An inside exists only from 3 pixels each way: 0 to 3 leaves just pixel 1.
  if (!Brush_->IsHollow && right - left > 2 && bottom - top > 2)
    FillRect(left + 1, top + 1, right - 1, bottom - 1, Brush_->Color);
  const TColor pen = Pen_->Color;
  FillRect(left, top, right, top + 1, pen);
  FillRect(left, bottom - 1, right, bottom, pen);
  FillRect(left, top, left + 1, bottom, pen);
  FillRect(right - 1, top, right, bottom, pen);
}

}  // namespace quelvane

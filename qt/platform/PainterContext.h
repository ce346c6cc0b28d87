// The GDI-rule device context on a QPainter, so the mesh drawn on screen has
// the pixels the raster surface gives in tests.
#pragma once

#include <QPainter>

#include "platform/DeviceContext.h"

namespace quelvane {

class TPainterContext : public TDeviceContext {
 public:
  explicit TPainterContext(QPainter& painter) : Painter(painter) {}

 protected:
  void PlotPixels(const TPoint* points, std::size_t count, TColor color) override;
  void FillRect(int left, int top, int right, int bottom, TColor color) override;

 private:
  QPainter& Painter;
};

}  // namespace quelvane

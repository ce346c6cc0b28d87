// A drawing surface with the line and rectangle rules of the Windows GDI:
// one-pixel solid pens, hollow or solid brushes, LineTo leaving out its end
// point and Rectangle leaving out its right and bottom edges. The raster
// surface and the Qt painter both implement it, so the mesh overlay has the
// same pixels on screen as in the tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quelvane {

struct TColor {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const TColor&, const TColor&) = default;
};

// A solid pen one pixel wide.
class TPen {
 public:
  explicit TPen(TColor color) : Color(color) {}
  TColor Color;
};

class TBrush {
 public:
  static const TBrush& Hollow();  // the stock hollow brush
  explicit TBrush(TColor color) : Color(color), IsHollow(false) {}
  TColor Color;
  bool IsHollow;

 private:
  TBrush() : IsHollow(true) {}
};

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

template <typename Stream>
Stream& operator<<(Stream& os, const TPoint& p) {
  os << "(" << p.X << "," << p.Y << ")";
  return os;
}

class TDeviceContext {
 public:
  TDeviceContext();
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;
  virtual ~TDeviceContext();

  // Selects a pen or brush and returns the one it replaces. The objects stay
  // owned by the caller and must outlive their selection.
  const TPen* SelectObject(const TPen* pen);
  const TBrush* SelectObject(const TBrush* brush);
  const TPen* SelectedPen() const { return Pen_; }
  const TBrush* SelectedBrush() const { return Brush_; }

  void MoveTo(int x, int y);
  // A line in the pen's colour from the current position to (x, y), without
  // the pixel at (x, y); (x, y) becomes the current position.
  void LineTo(int x, int y);
  // Outline in the pen, inside in the brush; covers left .. right − 1 and
  // top .. bottom − 1.
  void Rectangle(int left, int top, int right, int bottom);
  TPoint CurrentPosition() const { return Position_; }

 protected:
  // Device pixels to set; the implementation clips to its surface.
  virtual void PlotPixels(const TPoint* points, std::size_t count, TColor color) = 0;
  // Fills left .. right − 1 by top .. bottom − 1.
  virtual void FillRect(int left, int top, int right, int bottom, TColor color) = 0;

 private:
  TPen DefaultPen_;
  TBrush DefaultBrush_;
  const TPen* Pen_;
  const TBrush* Brush_;
  TPoint Position_;
};

}  // namespace quelvane

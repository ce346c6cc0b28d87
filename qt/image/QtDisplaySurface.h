// The picture display on Qt: a window being painted, or a memory surface
// drawing into a bitmap of the display's format (a true-colour image).
#pragma once

#include <QImage>
#include <QPainter>

#include <memory>

#include "image/Dib.h"
#include "image/DisplaySurface.h"

namespace quelvane {

class TQtBitmap : public TDeviceBitmap {
 public:
  explicit TQtBitmap(QImage image) : Image(std::move(image)) {}
  QImage Image;
};

class TQtSurface : public TDisplaySurface {
 public:
  // Paints through painter (a window), or, without one, a memory surface.
  explicit TQtSurface(QPainter* painter = nullptr, int bitsPixel = 24) : Painter(painter), Bits(bitsPixel) {}
  ~TQtSurface() override;

  int BitsPixel() const override { return Bits; }
  std::unique_ptr<TDisplaySurface> CreateCompatible() override;
  std::unique_ptr<TDeviceBitmap> CreateBitmap(int width, int height) override;
  TDeviceBitmap* SelectBitmap(TDeviceBitmap* bitmap) override;
  void BitBlt(int x, int y, int w, int h, TDisplaySurface& source, int sx, int sy) override;
  void StretchDIBits(const TSpanRect& dst, const TSpanRect& src, const TDib& dib) override;
  void SetPixelIndex(int x, int y, std::uint8_t index) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

 private:
  QPainter* Painter;
  int Bits;
  std::unique_ptr<QPainter> Own;  // a memory surface's painter on its bitmap
  TQtBitmap* Selected = nullptr;
};

}  // namespace quelvane

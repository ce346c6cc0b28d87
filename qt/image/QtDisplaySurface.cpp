/*
 * Draws device-independent pictures through QPainter, either on a window's painter or into a
 * selected bitmap. A memory surface has nothing to draw on until SelectBitmap opens its own
 * painter; until then its drawing calls do nothing. Its bitmap can then be copied to another
 * surface with BitBlt.
 */
#include "qt/image/QtDisplaySurface.h"

#include <QApplication>
#include <QCursor>

#include <new>

namespace quelvane {

TQtSurface::~TQtSurface() {
  if (Own) Own->end();
}

std::unique_ptr<TDisplaySurface> TQtSurface::CreateCompatible() {
  return std::unique_ptr<TDisplaySurface>(new (std::nothrow) TQtSurface(nullptr, Bits));
}

std::unique_ptr<TDeviceBitmap> TQtSurface::CreateBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return nullptr;  // no memory for it
  return std::make_unique<TQtBitmap>(std::move(image));
}

TDeviceBitmap* TQtSurface::SelectBitmap(TDeviceBitmap* bitmap) {
  TDeviceBitmap* old = Selected;
  // The painter is ended before the selection changes, so the old bitmap is no longer being
  // painted on when the caller gets it back. Selecting null just detaches it.
  if (Own) {
    Own->end();
    Own.reset();
  }
  Selected = dynamic_cast<TQtBitmap*>(bitmap);
  // A surface with a window's painter only remembers the bitmap and goes on drawing to the window.
  if (Selected && !Painter) Own = std::make_unique<QPainter>(&Selected->Image);
  return old;
}

void TQtSurface::BitBlt(int x, int y, int w, int h, TDisplaySurface& source, int sx, int sy) {
  auto* src = dynamic_cast<TQtSurface*>(&source);
  QPainter* p = Painter ? Painter : Own.get();
  if (!src || !src->Selected || !p) return;
  p->drawImage(QPoint(x, y), src->Selected->Image, QRect(sx, sy, w, h));
}

void TQtSurface::StretchDIBits(const TSpanRect& dst, const TSpanRect& src, const TDib& dib) {
  QPainter* p = Painter ? Painter : Own.get();
  if (!p || dst.W <= 0 || dst.H <= 0) return;
  QImage image(dst.W, dst.H, QImage::Format_RGB32);
  if (image.isNull()) return;
  // The row stride is wanted in pixels, and RGB32 takes 4 bytes for each.
  StretchToRgb32(dib, src, dst.W, dst.H, reinterpret_cast<std::uint32_t*>(image.bits()), image.bytesPerLine() / 4);
  p->drawImage(QPoint(dst.X, dst.Y), image);
}

void TQtSurface::SetPixelIndex(int x, int y, std::uint8_t index) {
  QPainter* p = Painter ? Painter : Own.get();
  const TPalette* palette = SelectedPalette();
  // An index beyond the palette paints nothing.
  if (!p || !palette || index >= palette->Size()) return;
  const TPaletteEntry& e = palette->All()[index];
  p->fillRect(x, y, 1, 1, QColor(e.peRed, e.peGreen, e.peBlue));
}

void TQtSurface::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void TQtSurface::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace quelvane

/*
 * Keeps a window's frame number, mode and caption in step. SetFrame stores the frame, rewrites the
 * caption and asks for a repaint before it emits FrameChanged, so a listener finds them up to
 * date. Mesh rectangles are scaled to the zoomed picture, grown by the point size and shifted by
 * the scroll position before they are repainted.
 */
#include "app/AnimWindow.h"

#include <cstdio>

#include "platform/Units.h"
#include "platform/Wrap.h"
#include "project/MorphMesh.h"

namespace quelvane {

TAnimWindow::TAnimWindow(TPictureHost& host, const char* name, QWidget* parent) : TPictureWindow(host, name, parent) {
  Mode = MODE_IDLE;
  // Mode is set first because the caption written here depends on it.
  SetFrame(0);
}

void TAnimWindow::SetFrame(std::int16_t f) {
  Frame = f;
  UpdateCaption();
  Invalidate();
  emit FrameChanged();
}

void TAnimWindow::UpdateCaption() {
  char caption[32];
  switch (Mode) {
    case MODE_PLAY:
      // Frames count from 0 but are shown from 1: frame 0 reads "Playing:1".
      std::snprintf(caption, sizeof caption, "Playing:%d", Frame + 1);
      break;
    case MODE_MORPH:
      std::snprintf(caption, sizeof caption, "Animating:%d", Frame + 1);
      break;
    case MODE_WARP:
      std::snprintf(caption, sizeof caption, "Warping:%d", Frame + 1);
      break;
    default:
      std::snprintf(caption, sizeof caption, "%s:%d", Name, Frame + 1);
      break;
  }
  SetCaption(QString::fromLatin1(caption));
}

TRect16 TAnimWindow::MeshRectToWindow(const TRect16& rect) const {
  const std::int32_t w = ZoomWidth, h = ZoomHeight;
  const std::int16_t s = TMorphMesh::PointSize;
  const auto sx = static_cast<std::int16_t>(XPos()), sy = static_cast<std::int16_t>(YPos());
  const std::int16_t left = MeshToPixel(rect.Left, w);
  const std::int16_t right = MeshToPixel(rect.Right, w);
  const std::int16_t top = MeshToPixel(rect.Top, h);
  const std::int16_t bottom = MeshToPixel(rect.Bottom, h);
  return {Sub16(Sub16(left, s), sx), Sub16(Sub16(top, s), sy), Sub16(Add16(right, s), sx), Sub16(Add16(bottom, s), sy)};
}

void TAnimWindow::InvalidateMeshRect(const TRect16& rect) {
  const TRect16 r = MeshRectToWindow(rect);
  if (r.IsEmpty()) return;
  // QRect takes inclusive corners, hence the - 1: Left 57 and Right 163 repaint columns 57 to 162.
  InvalidateRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
}

}  // namespace quelvane

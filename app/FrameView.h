// The Start, Final and Background views: a picture with the project's mesh
// drawn over it at the view's frame. The mouse and the Delete key edit the
// mesh at that frame; the tool box's messages step and play the frames.
#pragma once

#include <QPoint>
#include <QTimer>

#include "app/AnimWindow.h"
#include "app/ViewHost.h"

namespace quelvane {

// How often a drag held still outside a view scrolls it.
constexpr int DRAG_SCROLL_INTERVAL_MS = 50;

class TFrameView : public TAnimWindow {
  Q_OBJECT

 public:
  TFrameView(TViewHost& frame, const char* name, QWidget* parent = nullptr);
  std::int16_t GetFrame() const { return Frame; }

  // The hit rectangle in mesh units around a point of the client area.
  TRect16 HitRect(int x, int y) const;
  void StopPlaying();

  std::int16_t PlayReturnFrame = 0;
  std::int16_t PlayLastFrame = 0;

 protected:
  void PaintOver(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void WMPlay(LPARAM range);
  void WMTimer();
  void WMNextFrame();
  void WMPrevFrame();
  void WMSetFrame(WPARAM frame);
  // While dragging outside the view, the view scrolls towards the pointer,
  // on every move and on a timer while the pointer is held still.
  void ScrollTowards(const QPoint& pointer);
  void DragTo(const QPoint& pointer);

  TViewHost& MainFrame;
  QTimer DragScroll;
  QPoint DragPointer;
};

}  // namespace quelvane

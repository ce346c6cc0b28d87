/*
 * Edits and plays the mesh over a picture, with Mode deciding what input may do. A left press
 * starts MODE_DRAG, moves and a timer feed DragTo, and the release returns to MODE_IDLE. Playing
 * steps SetFrame from a timer, then returns to the frame shown before. Stepping and jumping work
 * only in MODE_IDLE, so they can't disturb a drag or a play.
 */
#include "app/FrameView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/Wrap.h"
#include "project/MorphMesh.h"
#include "qt/platform/PainterContext.h"
#include "resources/CommandIds.h"

namespace quelvane {

TFrameView::TFrameView(TViewHost& frame, const char* name, QWidget* parent)
    : TAnimWindow(frame, name, parent), MainFrame(frame) {
  Mode = MODE_IDLE;
  setFocusPolicy(Qt::StrongFocus);
  DragScroll.setInterval(DRAG_SCROLL_INTERVAL_MS);
  // A pointer held still sends no move events, so each tick repeats the drag at its last position.
  // A tick that finds the drag over stops the timer.
  connect(&DragScroll, &QTimer::timeout, this, [this] {
    if (Mode == MODE_DRAG) {
      DragTo(DragPointer);
    } else {
      DragScroll.stop();
    }
  });
  Responses.Add(WM_PLAY, [this](WPARAM, LPARAM l) {
    WMPlay(l);
    return LPARAM{0};
  });
  Responses.Add(WM_TIMER, [this](WPARAM, LPARAM) {
    WMTimer();
    return LPARAM{0};
  });
  Responses.Add(WM_STOP, [this](WPARAM, LPARAM) {
    StopPlaying();
    return LPARAM{0};
  });
  Responses.Add(WM_NEXTFRAME, [this](WPARAM, LPARAM) {
    WMNextFrame();
    return LPARAM{0};
  });
  Responses.Add(WM_PREVFRAME, [this](WPARAM, LPARAM) {
    WMPrevFrame();
    return LPARAM{0};
  });
  Responses.Add(WM_SETFRAME, [this](WPARAM w, LPARAM) {
    WMSetFrame(w);
    return LPARAM{0};
  });
}

TRect16 TFrameView::HitRect(int x, int y) const {
  const int w = ZoomWidth, h = ZoomHeight;
  if (w <= 0 || h <= 0) return {};
  std::int32_t px = Add32(x, XPos());
  std::int32_t py = Add32(y, YPos());
  // Points outside the picture are pulled to its nearest edge, so a drag past the border keeps
  // working: with w 640, px 700 becomes 639 and px -5 becomes 0.
  if (px >= w) px = w - 1;
  if (py >= h) py = h - 1;
  if (px < 0) px = 0;
  if (py < 0) py = 0;
  return quelvane::HitRect(static_cast<std::int16_t>(px), static_cast<std::int16_t>(py), w, h);
}

void TFrameView::PaintOver(QPainter& painter) {
  TPainterContext dc(painter);
  MainFrame.DrawMesh(Frame, dc, ZoomWidth, ZoomHeight);
}

void TFrameView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    if (Mode == MODE_PLAY || !Dib) return;
    MainFrame.PickOrMovePoint(Frame, HitRect(p.x(), p.y()));
    Mode = MODE_DRAG;  // until the button is released; the viewport holds the mouse meanwhile
    return;
  }
  if (event->button() == Qt::RightButton) {
    if (Dib) MainFrame.AddOrPickPoint(Frame, HitRect(p.x(), p.y()));
    return;
  }
  TAnimWindow::mousePressEvent(event);
}

void TFrameView::mouseMoveEvent(QMouseEvent* event) {
  if (Mode != MODE_DRAG) return;
  DragPointer = event->position().toPoint();
  DragTo(DragPointer);
  if (viewport()->rect().contains(DragPointer)) {
    // The timer runs only while the pointer is outside. It is not started again when active, since
    // that would restart its interval and steady movement could hold off every tick.
    DragScroll.stop();
  } else if (!DragScroll.isActive()) {
    DragScroll.start();
  }
}

void TFrameView::DragTo(const QPoint& pointer) {
  // Scrolling comes first because HitRect adds the scroll position; the point then lands under the
  // pointer in the scrolled view.
  ScrollTowards(pointer);
  MainFrame.DragPoint(Frame, HitRect(pointer.x(), pointer.y()));
}

void TFrameView::ScrollTowards(const QPoint& pointer) {
  const QRect area = viewport()->rect();
  // The scroll step is the distance past the edge, so farther out scrolls faster: in a view 300
  // wide the right edge is 299, and a pointer at 310 gives dx 11. The scroll bar limits the value
  // to its range.
  int dx = 0, dy = 0;
  if (pointer.x() < area.left()) dx = pointer.x() - area.left();
  if (pointer.x() > area.right()) dx = pointer.x() - area.right();
  if (pointer.y() < area.top()) dy = pointer.y() - area.top();
  if (pointer.y() > area.bottom()) dy = pointer.y() - area.bottom();
  if (dx) horizontalScrollBar()->setValue(XPos() + dx);
  if (dy) verticalScrollBar()->setValue(YPos() + dy);
}

void TFrameView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && Mode == MODE_DRAG) {
    Mode = MODE_IDLE;
    DragScroll.stop();
    MainFrame.DragEnded();
    return;
  }
  TAnimWindow::mouseReleaseEvent(event);
}

void TFrameView::keyReleaseEvent(QKeyEvent* event) {
  // A held key also sends auto-repeat releases; skipping them deletes once per real key press.
  if (event->key() == Qt::Key_Delete && !event->isAutoRepeat()) {
    MainFrame.DeletePoint();
    return;
  }
  TAnimWindow::keyReleaseEvent(event);
}

// The low word of range is the first frame and the high word the last. PlayingStarted is sent only
// when no play was going, so it pairs with the one PlayingStopped from StopPlaying.
void TFrameView::WMPlay(LPARAM range) {
  const bool wasPlaying = Mode == MODE_PLAY;
  Mode = MODE_PLAY;
  PlayReturnFrame = Frame;
  PlayLastFrame = static_cast<std::int16_t>(HighWord(range));
  SetFrame(static_cast<std::int16_t>(LowWord(range)));
  if (!wasPlaying) MainFrame.PlayingStarted();
  Timers.Set(PLAY_TIMER_ID, PLAY_INTERVAL_MS);
}

void TFrameView::WMTimer() {
  // The last frame stays up for a full interval, because only the tick after it ends the play.
  if (Frame < PlayLastFrame) {
    SetFrame(static_cast<std::int16_t>(Frame + 1));
  } else {
    StopPlaying();
  }
}

void TFrameView::StopPlaying() {
  if (Mode != MODE_PLAY) return;
  Timers.Kill(PLAY_TIMER_ID);
  // Mode changes before SetFrame so that the caption goes back to the window's name.
  Mode = MODE_IDLE;
  MainFrame.PlayingStopped();
  SetFrame(PlayReturnFrame);
}

// Stops at the last frame: with 30 frames, going on from 29 gives min(30, 29) = 29.
void TFrameView::WMNextFrame() {
  if (Mode == MODE_IDLE)
    SetFrame(std::min<std::int16_t>(static_cast<std::int16_t>(Frame + 1), MainFrame.FrameCount() - 1));
}

void TFrameView::WMPrevFrame() {
  if (Mode == MODE_IDLE && Frame > 0) SetFrame(static_cast<std::int16_t>(Frame - 1));
}

// A frame out of range is ignored, not clamped: with 30 frames, 29 is shown and 30 does nothing.
void TFrameView::WMSetFrame(WPARAM frame) {
  if (Mode == MODE_IDLE && frame < static_cast<WPARAM>(static_cast<std::uint16_t>(MainFrame.FrameCount())))
    SetFrame(static_cast<std::int16_t>(frame));
}

}  // namespace quelvane

// What the frame views, the Result window and the tool box need of the main
// frame: its busy state, the amount of frames, the playing and generating
// counts they raise and lower, the mesh drawing and the editing entries.
#pragma once

#include <cstdint>

#include "platform/Rect.h"
#include "qt/image/PictureWindow.h"

namespace quelvane {

class TDeviceContext;

class TViewHost : public TPictureHost {
 public:
  // The busy rules, one predicate each; IsGenerating comes from TPictureHost.
  virtual bool IsPlaying() const = 0;
  bool IsBusy() const { return IsGenerating() || IsPlaying(); }

  // The amount of frames N of the project.
  virtual std::int16_t FrameCount() const = 0;

  // A view began or ended playing on its timer.
  virtual void PlayingStarted() = 0;
  virtual void PlayingStopped() = 0;
  // The Result window's generator began or ended a run.
  virtual void GeneratingRaised() = 0;
  virtual void GeneratingLowered() = 0;
  // The run drew a triangle, wrote a frame or began: its progress changed.
  virtual void GenerationProgressed() = 0;

  // The MDI child the tool box's frame messages go to; none before set-up.
  virtual TPictureWindow* ActiveChild() const = 0;

  // The mesh over a view's picture, and the editing entries (refused while
  // a run is being generated).
  virtual void DrawMesh(std::int16_t f, TDeviceContext& dc, std::int16_t width, std::int16_t height) = 0;
  virtual void PickOrMovePoint(std::int16_t f, const TRect16& hit) = 0;
  virtual void DragPoint(std::int16_t f, const TRect16& hit) = 0;
  virtual void AddOrPickPoint(std::int16_t f, const TRect16& hit) = 0;
  virtual void DeletePoint() = 0;
  // The left button was released after a press passed to PickOrMovePoint:
  // the press and the drag that followed are one change.
  virtual void DragEnded() = 0;
};

}  // namespace quelvane

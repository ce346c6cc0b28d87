// A batch job run on a thread of its own, so that a window goes on serving
// its user meanwhile: the frames are drawn into a copy of the window's
// picture, each finished frame waits in a hand-over slot until the window
// takes it, and a stop request ends the run after the frame being drawn.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "image/Dib.h"
#include "render/BatchRenderer.h"

namespace quelvane {

class TBackgroundRender {
 public:
  TBackgroundRender() = default;
  TBackgroundRender(const TBackgroundRender&) = delete;
  TBackgroundRender& operator=(const TBackgroundRender&) = delete;
  // Stops the run and waits for it.
  ~TBackgroundRender();

  // Called on the run's thread: a frame waits in the slot; the run has ended
  // (its last call). Set them before Start.
  std::function<void()> FrameReady;
  std::function<void()> Finished;

  // Starts the request's run on a copy of picture, a 24-bit picture whose
  // pixels the run draws over; the hooks' FrameDone is the run's own. False,
  // with nothing started, when the copy or the thread can't be had or a run
  // was already started on this object.
  bool Start(TRunRequest request, const TDib& picture, TBatchHooks hooks = {});
  // Asks the run to end after the frame being drawn; returns at once.
  void Stop();
  // Waits until the run has ended. Afterwards Picture() holds the last frame
  // done (the picture started from when none was) and Outcome() what was
  // written; Picture() only once started.
  void Wait();

  // The frame waiting in the slot, copied into picture (of the run's size),
  // with its number; the slot is freed for the next frame. False when no
  // frame waits.
  bool TakeFrame(TDib& picture, int& frame);
  // The number of the last frame done, or -1 before the first.
  int LastFrame() const { return LastFrame_.load(); }

  const TDib24& Picture() const { return *Last; }
  const TBatchResult& Outcome() const { return Result; }

 private:
  // Each frame once drawn and written; false ends the run.
  bool HandOver(int frame, const TDib24& picture);

  TFolderLock OutputLock;  // the run's output folder, until the run is gone
  std::unique_ptr<TDib24> Work;
  std::unique_ptr<TDib24> Slot;
  std::unique_ptr<TDib24> Last;  // the last frame done
  TBatchResult Result;
  std::thread Thread;
  std::mutex Guard;
  std::condition_variable SlotFreed;
  bool SlotFull = false;  // under Guard
  int SlotFrame = 0;      // under Guard
  std::atomic<bool> StopRequested{false};
  std::atomic<int> LastFrame_{-1};
};

// Copies the pixels of a picture into another of the same size and depth;
// false (nothing copied) when they differ.
bool CopyPixels(const TDib& from, TDib& to);

}  // namespace quelvane

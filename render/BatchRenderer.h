// Renders a range of frames at once, for scripts: the same frames, byte for
// byte, as the tick-driven generator, with each frame split into horizontal
// bands drawn in parallel by threads made once for the run, and the files
// written while the next frame is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image/Dib.h"
#include "render/RunRequest.h"

namespace quelvane {

// How the caller follows a batch run, and how finely it is cut.
struct TBatchHooks {
  // Each drawing thread gets at least this many pixels of a frame: waking a
  // thread for less (about 50 µs of drawing) costs more than it saves.
  int PixelsPerThread = 40000;
  // With files written, each frame is drawn on just enough of the threads to
  // keep up with the writer (TDrawingShare); false draws every frame on all
  // of them, as tests of the bands want.
  bool FitThreadsToWriter = true;
  // Called with each finished frame, in order, on the calling thread; false
  // stops the run.
  std::function<bool(const TDib24& frame)> FrameDone;
  // Called after each frame is written (drawn, without files) with the frames
  // done and the frames in all; with files from the thread that writes them,
  // one call at a time.
  std::function<void(int done, int total)> Progress;
  // The caller holds the output folder already (ClaimOutput), to refuse the
  // run before it hands it to a thread.
  bool OutputClaimed = false;
};

struct TBatchResult {
  bool Started = false;
  int FramesWritten = 0;
  int FramesFailed = 0;    // frames whose file could not be written
  int DrawingThreads = 0;  // how many threads shared the last frame's bands
  bool Stopped = false;    // FrameDone asked to stop
  // Why it did not start, in full: the request's Refusal, another run
  // writing to its folder, or MsgNoMemoryForRun.
  std::string Refusal;
};

// Draws every frame of the request into result (a black picture of the
// output size to begin with) on RunThreads(request.Threads) threads, and
// writes it as the request's Output says.
TBatchResult RenderFrames(const TRunRequest& request, TDib24& result, const TBatchHooks& hooks = {});

}  // namespace quelvane

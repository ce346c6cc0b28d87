// Renders a range of frames at once, for scripts: the same frames, byte for
// byte, as the tick-driven generator, with each frame split into horizontal
// bands drawn in parallel.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "image/Dib.h"
#include "project/MorphMesh.h"
#include "render/Modes.h"

namespace quelvane {

struct TBatchJob {
  const TDib* Start = nullptr;
  const TDib* Final = nullptr;
  const TDib* Background = nullptr;
  TMorphMesh* Mesh = nullptr;
  std::int16_t From = 0;  // 0-based, both included
  std::int16_t To = 0;
  std::int16_t Kind = MODE_MORPH;
  int Threads = 1;
  std::string OutputDir;  // empty: the current directory
  // Called after each frame with the frames done and the frames in all.
  std::function<void(int done, int total)> Progress;
  // Called with each frame file's path before it is written.
  std::function<void(const std::string& path)> WritingFile;
  // Called on the drawing thread after each frame is drawn, before its file
  // is written, with the frame's number and the picture as drawn.
  std::function<void(std::int16_t frame, const TDib24& picture)> FrameDrawn;
  // Looked at before each frame: once true, no further frame is begun; the
  // frames already drawn are still written.
  const std::atomic<bool>* Stop = nullptr;
};

struct TBatchResult {
  bool Started = false;   // false: missing picture, bad range or no memory
  int FramesWritten = 0;
  int FramesFailed = 0;   // frames whose file could not be written
};

// Draws every frame of the job into result (a black picture of the output
// size to begin with) and writes it as "%08d.tga".
TBatchResult RenderFrames(const TBatchJob& job, TDib24& result);

}  // namespace quelvane

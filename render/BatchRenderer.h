// Renders a range of frames at once, for scripts: the same frames, byte for
// byte, as the tick-driven generator, with each frame split into horizontal
// bands drawn in parallel by threads made once for the run, and the files
// written while the next frame is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image/Dib.h"
#include "image/PictureFile.h"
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
  // Each drawing thread gets at least this many pixels of a frame: waking a
  // thread for less (about 50 µs of drawing) costs more than it saves.
  int PixelsPerThread = 40000;
  std::string OutputDir;  // empty: the current directory
  // The frame files' format and extension; null: Targa files, "%08d.tga".
  TPictureFile* FrameFile = nullptr;
  std::string FrameExtension = "tga";
  bool WriteFrameFiles = true;  // false: draw only (a video, or timing the drawing alone)
  // Called with each finished frame, in order, on the calling thread; false
  // stops the run.
  std::function<bool(const TDib24& frame)> FrameDone;
  // Called after each frame is written (drawn, without files) with the frames
  // done and the frames in all, and with each frame file's path before it is
  // written. With files both are called from the thread that writes them,
  // one call at a time.
  std::function<void(int done, int total)> Progress;
  std::function<void(const std::string& path)> WritingFile;
};

struct TBatchResult {
  bool Started = false;  // false: missing picture, bad range or no memory
  int FramesWritten = 0;
  int FramesFailed = 0;    // frames whose file could not be written
  int DrawingThreads = 0;  // how many threads drew the bands
  bool Stopped = false;    // FrameDone asked to stop
};

// Draws every frame of the job into result (a black picture of the output
// size to begin with) and writes it as "%08d.tga" (or as the job says).
TBatchResult RenderFrames(const TBatchJob& job, TDib24& result);

}  // namespace quelvane

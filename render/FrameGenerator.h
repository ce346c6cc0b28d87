// Generates a range of frames, one triangle per tick of the host's timer,
// and writes every finished frame as "%08d.tga".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image/Dib.h"
#include "platform/Rect.h"
#include "project/MorphMesh.h"
#include "render/FrameSteps.h"
#include "render/Modes.h"
#include "render/MorphRenderer.h"
#include "render/RunRequest.h"

namespace quelvane {

// What the generator asks of the window that hosts it.
class TGeneratorHost {
 public:
  virtual ~TGeneratorHost() = default;
  // The Result picture the frames are drawn into.
  virtual TDib* ResultPicture() = 0;
  virtual void SetTimer(int id, int milliseconds) = 0;
  virtual void KillTimer(int id) = 0;
  // The window's Mode and Frame change and its caption follows them.
  virtual void UpdateCaption(std::int16_t mode, std::int16_t frame) = 0;
  // Repaint the window under a rectangle in mesh units, grown by the point size.
  virtual void InvalidateMeshRect(const TRect16& rect) = 0;
  virtual void InvalidateAll() = 0;
  // The main frame's Generating count.
  virtual void ChangeGenerating(int delta) = 0;
};

class TFrameGenerator {
 public:
  explicit TFrameGenerator(TGeneratorHost& host) : Host(host) {}
  ~TFrameGenerator();
  TFrameGenerator(const TFrameGenerator&) = delete;
  TFrameGenerator& operator=(const TFrameGenerator&) = delete;

  // Starts a run of the request (its Threads unused: one step at a time).
  // Refused, with nothing changed, when it is not Startable, while a run
  // lives, or when the tables can't be made; and, with the message "another
  // run is writing frames to DIR", while another run holds its output
  // folder. Tells whether the run started.
  bool StartGenerating(const TRunRequest& request);
  // The same over frames from .. to (0-based) as MODE_MORPH or MODE_WARP,
  // its frames written to the current directory as Targa files.
  bool StartGenerating(const TDib* start, const TDib* final, const TDib* background, TMorphMesh& mesh,
                       std::int16_t from, std::int16_t to, std::int16_t kind);
  // One step: draw the next triangle, or write the finished frame and move on.
  void WMTimer();
  void StopGenerating();

  bool Running() const { return Renderer.Ready(); }
  std::int16_t Frame() const { return Frame_; }
  std::int16_t Mode() const { return Mode_; }
  // The run's range, 0-based; the last run's once it has ended.
  std::int16_t FirstFrame() const { return FirstFrame_; }
  std::int16_t LastFrame() const { return LastFrame_; }
  // The last run's frame files so far: written, and those that could not be;
  // and whether it was stopped before its last frame was written.
  int FramesWritten() const { return Written; }
  int FramesFailed() const { return Failed; }
  bool Stopped() const { return Stopped_; }

 private:
  void CopyBackgroundIn();

  TGeneratorHost& Host;
  TMorphRenderer Renderer;
  std::optional<TRunRequest> Request;  // while a run lives
  TFolderLock OutputLock;              // its output folder, while it lives
  TMorphMesh* Mesh = nullptr;
  const TDib* Background = nullptr;
  std::int16_t Mode_ = MODE_IDLE;
  std::int16_t Frame_ = 0;
  std::int16_t FirstFrame_ = 0;
  std::int16_t LastFrame_ = 0;
  int Written = 0;
  int Failed = 0;
  bool Stopped_ = false;
  const TTriangle* Triangle = nullptr;
  bool InTick = false;
  // Counts the runs started, so that a tick resumed after a message box
  // can tell that its run was stopped (and perhaps another started) there.
  unsigned RunNumber = 0;
};

}  // namespace quelvane

// One frame drawn on a thread of its own while the user edits, so that an
// edit never waits for a picture: a newer request replaces one not yet
// begun, one frame is drawn at a time, and the newest picture done waits
// until its window takes it.
//
// A request carries its own copies of what it is drawn from (the project's
// bytes, shared pictures), so the program may edit the mesh and open other
// pictures while a frame is drawn. The frame is the batch renderer's for
// that one frame: drawn over a black picture of the output size (or over
// the background), as quelvane-render draws it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "image/Dib.h"
#include "project/MorphMesh.h"
#include "render/Modes.h"
#include "render/RunRequest.h"

namespace quelvane {

struct TPreviewRequest {
  // The run of the one frame Run.From, as the program would start it; its
  // pictures and mesh are not read (they may change meanwhile) but the
  // copies below, and no files are written.
  TRunRequest Run;
  std::shared_ptr<const TDib> Start, Final, Background;  // Background may be none
  std::string Project;                                   // the project file's bytes
  std::int16_t Width = 0, Height = 0;                    // the output resolution
  // Which request a picture answers; Request numbers them from 1.
  std::uint64_t Serial = 0;
};

// A copy of a picture, of its class (TDib24 for 24 bits); empty when memory
// runs out.
std::shared_ptr<const TDib> SharedCopy(const TDib& picture);

class TPreviewRenderer {
 public:
  // Draws request's frame into picture (already of the request's size);
  // false when it could not be drawn. Runs on the renderer's thread.
  using TDraw = std::function<bool(const TPreviewRequest& request, TDib24& picture)>;

  // With the batch renderer's drawing, or another for tests. The thread is
  // made at the first request.
  explicit TPreviewRenderer(TDraw draw = {});
  TPreviewRenderer(const TPreviewRenderer&) = delete;
  TPreviewRenderer& operator=(const TPreviewRenderer&) = delete;
  // Drops the waiting request and waits for the frame being drawn.
  ~TPreviewRenderer();

  // Called on the renderer's thread each time a picture is ready to take.
  // Set it before the first request.
  std::function<void()> Ready;

  // Queues request in place of one not yet begun and returns at once with
  // its serial; 0 when no thread could be had (nothing will be drawn).
  std::uint64_t Request(TPreviewRequest request);
  // Forgets the waiting request and the picture not taken, waiting for a
  // frame being drawn to end, so that nothing is drawn once it returns
  // until the next request.
  void Cancel();
  // Waits until nothing is waiting or being drawn.
  void WaitIdle();
  // Swaps the newest picture done into shown, with the serial and frame of
  // its request; false (shown untouched) when none came since the last take.
  bool Take(std::unique_ptr<TDib24>& shown, std::uint64_t* serial = nullptr, std::int16_t* frame = nullptr);

  // Frames begun since construction.
  int Renders() const;
  // Whether a frame is waiting or being drawn.
  bool Busy() const;

 private:
  void Run();

  TDraw Draw;
  mutable std::mutex Guard;
  std::condition_variable Wake, Idle;
  std::optional<TPreviewRequest> Waiting;  // under Guard
  bool Drawing = false;                    // under Guard
  bool Quit = false;                       // under Guard
  bool Discard = false;                    // under Guard: the frame being drawn is not to be shown
  std::unique_ptr<TDib24> Work;            // the thread's own
  std::unique_ptr<TDib24> Done;            // under Guard
  bool DoneFresh = false;                  // under Guard
  std::uint64_t DoneSerial = 0;            // under Guard
  std::int16_t DoneFrame = 0;              // under Guard
  std::uint64_t LastSerial = 0;            // under Guard
  int Begun = 0;                           // under Guard
  std::thread Thread;
};

// The batch renderer's frame for request, drawn into picture; the project is
// read into mesh (a project of the drawing thread's own, so that no project
// is made there: making one resets the point size the windows draw with).
bool DrawPreviewFrame(const TPreviewRequest& request, TMorphMesh& mesh, TDib24& picture);

}  // namespace quelvane

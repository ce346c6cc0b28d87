#include "render/FrameGenerator.h"

#include <new>

#include "platform/MessageSink.h"

namespace quelvane {

TFrameGenerator::~TFrameGenerator() {
  if (Running()) StopGenerating();
}

bool TFrameGenerator::StartGenerating(const TDib* start, const TDib* final, const TDib* background, TMorphMesh& mesh,
                                      std::int16_t from, std::int16_t to, std::int16_t kind) {
  return StartGenerating(MakeRunRequest(start, final, background, mesh, from, to, kind));
}

bool TFrameGenerator::StartGenerating(const TRunRequest& request) {
  // The timer draws the project's own frames only.
  if (!Startable(request) || Running() || !request.Timing.IsProjectTiming(request.Mesh->FrameCount())) return false;
  TDib* result = Host.ResultPicture();
  if (!result) return false;
  if (const std::string refusal = ClaimOutput(request.Output, OutputLock); !refusal.empty()) {
    MessageBox(refusal);
    return false;
  }
  if (!Renderer.Begin(request, *result)) {
    OutputLock.Unlock();
    SayNoMemoryForRun();
    return false;
  }
  // The run keeps a copy of its own; copying the folder's name may need memory.
  try {
    Request.emplace(request);
  } catch (const std::bad_alloc&) {
    Renderer.End();
    OutputLock.Unlock();
    SayNoMemoryForRun();
    return false;
  }
  ++RunNumber;
  Mesh = request.Mesh;
  Background = UsableBackground(request.Background);
  Mode_ = request.Kind;
  Host.ChangeGenerating(+1);
  Host.SetTimer(GENERATOR_TIMER_ID, GENERATOR_INTERVAL_MS);
  Frame_ = static_cast<std::int16_t>(request.From);
  FirstFrame_ = static_cast<std::int16_t>(request.From);
  LastFrame_ = static_cast<std::int16_t>(request.To);
  Written = Failed = 0;
  Stopped_ = true;  // until its last frame is written
  Host.UpdateCaption(Mode_, Frame_);
  if (Background) CopyBackgroundIn();
  Triangle = Mesh->FirstTriangle();
  return true;
}

void TFrameGenerator::CopyBackgroundIn() {
  CopyBackground(*Host.ResultPicture(), *Background);
  Host.InvalidateAll();
}

void TFrameGenerator::WMTimer() {
  // A message box opened inside a step runs its own loop; its ticks are dropped.
  if (InTick || !Running()) return;
  InTick = true;
  if (Triangle) {
    Renderer.RenderTriangle(Frame_, *Triangle);
    Host.InvalidateMeshRect(Triangle->Bounds(Frame_));
  } else {
    const unsigned run = RunNumber;
    // Counted for this run only: another may have started in the message box.
    if (Request->Output.Files) {
      const bool written = WriteFrame(Frame_ + Request->NumberOffset, Request->Output, *Host.ResultPicture());
      if (run == RunNumber) ++(written ? Written : Failed);
    }
    // The write's message box runs its own loop: a stop, and maybe a new
    // start, may have happened there (WriteFrame has read the output it was
    // given before). The new run goes on from its own start.
    if (run != RunNumber || !Running()) {
      InTick = false;
      return;
    }
    if (Frame_ == LastFrame_) {
      Stopped_ = false;
      StopGenerating();
      InTick = false;
      return;
    }
    ++Frame_;
    Host.UpdateCaption(Mode_, Frame_);
    if (Background) CopyBackgroundIn();
    Mesh->TriangleCursor = 0;
  }
  Triangle = Mesh->NextTriangle();
  InTick = false;
}

void TFrameGenerator::StopGenerating() {
  if (!Running()) return;
  Host.KillTimer(GENERATOR_TIMER_ID);
  Mode_ = MODE_IDLE;
  Host.UpdateCaption(Mode_, Frame_);
  Host.ChangeGenerating(-1);
  Renderer.End();
  Request.reset();
  OutputLock.Unlock();
  Triangle = nullptr;
}

}  // namespace quelvane

#include "render/FrameGenerator.h"

#include <cstdio>

#include "render/TargaFile.h"

namespace quelvane {

std::string FrameFileName(std::int16_t frame, const std::string& dir, const std::string& extension) {
  char number[16];
  std::snprintf(number, sizeof number, "%08d.", frame);
  const std::string name = number + extension;
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

TFrameGenerator::~TFrameGenerator() {
  if (Running()) StopGenerating();
}

bool TFrameGenerator::StartGenerating(const TDib* start, const TDib* final, const TDib* background,
                                      TMorphMesh& mesh, std::int16_t from, std::int16_t to, std::int16_t kind) {
  if (!start || !final || Running()) return false;
  if (from < 0 || from > to || to > mesh.FrameCount() - 1) return false;
  TDib* result = Host.ResultPicture();
  if (!result) return false;
  if (!Renderer.Begin(*start, *final, *result, mesh, kind)) return false;
  Mesh = &mesh;
  Background = background && !background->IsEmpty() ? background : nullptr;
  Mode_ = kind;
  Host.ChangeGenerating(+1);
  Host.SetTimer(GENERATOR_TIMER_ID, GENERATOR_INTERVAL_MS);
  Frame_ = from;
  LastFrame = to;
  Host.UpdateCaption(Mode_, Frame_);
  if (Background) CopyBackground();
  Triangle = Mesh->FirstTriangle();
  return true;
}

void TFrameGenerator::CopyBackground() {
  Host.ResultPicture()->CopyResampled(*Background);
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
    TTargaFile().Write(FrameFileName(Frame_, OutputDir), *Host.ResultPicture());
    if (!Running()) {  // stopped while the write's message was up
      InTick = false;
      return;
    }
    if (Frame_ == LastFrame) {
      StopGenerating();
      InTick = false;
      return;
    }
    ++Frame_;
    Host.UpdateCaption(Mode_, Frame_);
    if (Background) CopyBackground();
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
  Triangle = nullptr;
}

}  // namespace quelvane

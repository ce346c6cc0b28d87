/*
 * Joins one sampled mesh to the run's timing; Sample refills that same mesh for each frame, so a
 * frame has to be drawn before the next is sampled.
 */
#include "render/Timeline.h"

#include <new>
#include <utility>

namespace quelvane {

std::unique_ptr<TTimeline> TTimeline::Create(const TMorphMesh& project, const TTiming& timing) {
  auto sampled = TSampledMesh::Create(project);
  if (!sampled) return nullptr;
  const int frames = timing.FramesFor(project.FrameCount());
  return std::unique_ptr<TTimeline>(new (std::nothrow) TTimeline(std::move(sampled), timing, frames));
}

std::int32_t TTimeline::Sample(int j) {
  const TTimedFrame at = TimeOfFrame(Timing, j, Frames_);
  Sampled->SampleAt(at.Shape);
  return at.Weight;
}

}  // namespace quelvane

// The output frames of a run as the renderer draws them: frame j of M is
// frame TSampledMesh::SampledFrame of a sampled mesh, sampled at frame j's
// shape time, drawn with frame j's weight (TMorphRenderer::Weight). The
// project is only read; the timer-driven generator draws the project's own
// frames and knows nothing of this.
#pragma once

#include <cstdint>
#include <memory>

#include "project/MorphMesh.h"
#include "project/SampledMesh.h"
#include "render/Timing.h"

namespace quelvane {

class TTimeline {
 public:
  static constexpr std::int16_t DrawnFrame = TSampledMesh::SampledFrame;

  // Null when memory runs out. The project must outlive the timeline.
  static std::unique_ptr<TTimeline> Create(const TMorphMesh& project, const TTiming& timing);

  // M, the run's output frames.
  int Frames() const { return Frames_; }
  // Samples frame j (0 .. M − 1) into Mesh() and gives its Final colour's weight.
  std::int32_t Sample(int j);
  TMorphMesh& Mesh() { return Sampled->Mesh(); }

 private:
  TTimeline(std::unique_ptr<TSampledMesh> sampled, const TTiming& timing, int frames)
      : Sampled(std::move(sampled)), Timing(timing), Frames_(frames) {}

  std::unique_ptr<TSampledMesh> Sampled;
  TTiming Timing;
  int Frames_;
};

}  // namespace quelvane

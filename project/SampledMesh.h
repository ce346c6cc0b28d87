// Frames between and beyond the project's own: the project's N frames are
// keyframes over a time t from 0 (frame 0) to 1 (frame N − 1), and a frame at
// any t is drawn from a mesh whose positions are sampled there. Positions are
// in mesh units (16384 = full width or height).
#pragma once

#include <cstdint>
#include <memory>

#include "project/MorphMesh.h"

namespace quelvane {

// A time t = Num / Den, 0 ≤ Num ≤ Den, 0 < Den: kept as a fraction so that
// output frame j of M, t = j / (M − 1), lands exactly on a keyframe wherever
// j × (N − 1) / (M − 1) is whole.
struct TMeshTime {
  std::int64_t Num = 0;
  std::int64_t Den = 1;
};

// A point's position at time t, given its head and the project's N frames:
// with p = t × (N − 1), k = ⌊p⌋ and f = p − k, the keyframe position
// P(k) + (P(k + 1) − P(k)) × f, rounded to the nearest mesh unit (halves
// upwards), each axis apart. Exactly P(k) when p is whole; P(0) when N = 1.
TCtrlPoint PositionAt(const TCtrlPoint& head, std::int16_t frames, TMeshTime t);

// A mesh of three frames with the points and triangles of a project, in the
// project's order: frame 0 holds the project's frame 0, frame 2 its last
// frame, and frame 1 the positions at the time last sampled. Drawing frame 1
// of it with the time's weight is drawing the project at that time; the
// project itself is only read.
class TSampledMesh {
 public:
  static constexpr std::int16_t FirstFrame = 0;
  static constexpr std::int16_t SampledFrame = 1;
  static constexpr std::int16_t LastFrame = 2;

  // Null when memory runs out. The project must outlive the sampled mesh and
  // not change while it lives (runs refuse edits).
  static std::unique_ptr<TSampledMesh> Create(const TMorphMesh& project);
  // Every point's position at t into SampledFrame.
  void SampleAt(TMeshTime t);

  TMorphMesh& Mesh() { return *Sampled; }
  const TMorphMesh& Mesh() const { return *Sampled; }

 private:
  TSampledMesh(const TMorphMesh& project, std::unique_ptr<TMorphMesh> sampled)
      : Project(project), Sampled(std::move(sampled)) {}

  const TMorphMesh& Project;
  std::unique_ptr<TMorphMesh> Sampled;
};

}  // namespace quelvane

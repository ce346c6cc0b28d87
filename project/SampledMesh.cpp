/*
 * Builds a three-frame copy of a project's mesh once, then rewrites only its middle frame for each
 * requested time. Create copies the two end frames and the triangles; SampleAt runs the project's
 * points through PositionAt, in whole-number arithmetic. Point i of the copy is matched to point i
 * of the project by index alone, so both must keep the same order.
 */
#include "project/SampledMesh.h"

#include <new>
#include <utility>

namespace quelvane {
namespace {

// ⌊a / b⌋ for b > 0, also for a negative a.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  // Division truncates towards zero, so −3 / 2 gives −1 with a remainder; one less is the floor,
  // −2.
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// from + (to − from) × r / den, rounded to the nearest whole, halves upwards.
// It lies between from and to, so it fits 16 bits as they do.
std::int16_t Between(std::int16_t from, std::int16_t to, std::int64_t r, std::int64_t den) {
  const std::int64_t d = std::int64_t{to} - from;
  // Doubling both sides adds the half without fractions: from 10 to 13 at 1/2 gives 10 + ⌊8 / 4⌋ =
  // 12, and from 13 to 10 gives 13 + ⌊−4 / 4⌋ = 12.
  return static_cast<std::int16_t>(from + FloorDiv(2 * d * r + den, 2 * den));
}

}  // namespace

TCtrlPoint PositionAt(const TCtrlPoint& head, std::int16_t frames, TMeshTime t) {
  const std::int64_t last = frames - 1;
  // With 5 frames and t = 3/8, p = 12, k = 1 and r = 4: halfway from keyframe 1 to 2.
  const std::int64_t p = t.Num * last;
  const std::int64_t k = p / t.Den, r = p % t.Den;
  TCtrlPoint out;
  const TCtrlPoint& at = head.At(static_cast<std::int16_t>(k));
  // At t = 1, k is already the last frame; returning here keeps k + 1 from being asked for.
  if (k >= last || r == 0) {
    out.X = at.X;
    out.Y = at.Y;
    return out;
  }
  const TCtrlPoint& next = head.At(static_cast<std::int16_t>(k + 1));
  out.X = Between(at.X, next.X, r, t.Den);
  out.Y = Between(at.Y, next.Y, r, t.Den);
  return out;
}

std::unique_ptr<TSampledMesh> TSampledMesh::Create(const TMorphMesh& project) {
  std::unique_ptr<TMorphMesh> sampled;
  try {
    sampled = TMorphMesh::CreateForRendering(LastFrame + 1);
  } catch (const std::bad_alloc&) {
    return nullptr;  // the project's pens
  }
  if (!sampled) return nullptr;
  const std::int16_t last = static_cast<std::int16_t>(project.FrameCount() - 1);
  for (int i = 0; i < project.PointCount(); ++i) {
    const TCtrlPoint& from = project.Point(i);
    TCtrlPoint* p = sampled->AddPoint(from.At(0).X, from.At(0).Y);
    p->At(LastFrame).X = from.At(last).X;
    p->At(LastFrame).Y = from.At(last).Y;
  }
  for (int t = 0; t < project.TriangleCount(); ++t) {
    const TTriangle& tri = project.Triangle(t);
    // The corners belong to the project's mesh, so each becomes a slot number and then the copy's
    // own point in that slot.
    sampled->MakeTriangle(&sampled->Point(project.SlotOf(tri.A)), &sampled->Point(project.SlotOf(tri.B)),
                          &sampled->Point(project.SlotOf(tri.C)));
  }
  sampled->Select(0, NoShape);
  std::unique_ptr<TSampledMesh> mesh(new (std::nothrow) TSampledMesh(project, std::move(sampled)));
  return mesh;
}

void TSampledMesh::SampleAt(TMeshTime t) {
  const std::int16_t frames = Project.FrameCount();
  for (int i = 0; i < Project.PointCount(); ++i) {
    const TCtrlPoint at = PositionAt(Project.Point(i), frames, t);
    TCtrlPoint& to = Sampled->Point(i).At(SampledFrame);
    to.X = at.X;
    to.Y = at.Y;
  }
}

}  // namespace quelvane

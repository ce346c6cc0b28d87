/*
 * Finds which fixed positions on the picture's edge lack a point and adds points there.
 * AddBorderPoints collects the missing ones and checks the total against the limit before it
 * touches the mesh, so a refusal leaves the mesh as it was.
 */
#include "project/BorderPoints.h"

namespace quelvane {

std::array<TMeshPosition, BorderPointCount> BorderPositions() {
  constexpr std::int16_t Low = 0, Mid = 8192, High = 16384;
  return {{{Low, Low}, {Mid, Low}, {High, Low}, {High, Mid}, {High, High}, {Mid, High}, {Low, High}, {Low, Mid}}};
}

std::vector<TMeshPosition> MissingBorderPoints(const TMorphMesh& mesh) {
  const std::int16_t last = static_cast<std::int16_t>(mesh.FrameCount() - 1);
  std::vector<TMeshPosition> missing;
  for (const TMeshPosition& b : BorderPositions()) {
    bool there = false;
    for (int i = 0; i < mesh.PointCount() && !there; ++i) {
      const TCtrlPoint& first = mesh.Point(i).At(0);
      const TCtrlPoint& final = mesh.Point(i).At(last);
      // One and the same point must lie at b in both frames; one that starts there and another
      // that ends there don't make up for it.
      there = first.X == b.X && first.Y == b.Y && final.X == b.X && final.Y == b.Y;
    }
    if (!there) missing.push_back(b);
  }
  return missing;
}

std::string TooManyPoints(const std::string& what, int have, int more) {
  return what + " would take the project past " + std::to_string(TMorphMesh::MaxPoints) + " points (it has " +
         std::to_string(have) + " and needs " + std::to_string(more) + " more)";
}

TBorderResult AddBorderPoints(TMorphMesh& mesh) {
  const std::vector<TMeshPosition> missing = MissingBorderPoints(mesh);
  TBorderResult r;
  // Reaching the limit is allowed: 245 points and 5 missing pass, 246 and 5 are refused.
  if (mesh.PointCount() + static_cast<int>(missing.size()) > TMorphMesh::MaxPoints) {
    r.Reason = TooManyPoints("The border points", mesh.PointCount(), static_cast<int>(missing.size()));
    return r;
  }
  for (const TMeshPosition& b : missing) mesh.AddPoint(b.X, b.Y);
  r.Done = true;
  r.Added = static_cast<int>(missing.size());
  return r;
}

}  // namespace quelvane

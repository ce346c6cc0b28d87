/*
 * Triangulates the mesh's points at their mean positions and keeps the triangles that hold their
 * turning order in every frame. The module proposes triangles as point indices; each is turned to
 * a positive order, tested frame by frame and then kept or counted as dropped. The mesh is changed
 * only at the end by ReplaceTriangles, so the earlier failures leave the old triangles in place.
 */
#include <array>
#include <vector>

#include "automesh/AutoMesh.h"
#include "automesh/ModuleAbi.h"
#include "platform/Plugin.h"
#include "project/MeshCheck.h"

namespace quelvane {
namespace {

constexpr int ErrorSize = 512;

std::string Amount(int n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

}  // namespace

TAutoMeshResult Triangulate(TMorphMesh& mesh) {
  TAutoMeshResult r;
  const int count = mesh.PointCount();
  const std::int16_t last = static_cast<std::int16_t>(mesh.FrameCount() - 1);
  // Twice the mean position, so that it stays whole.
  std::vector<std::array<std::int32_t, 2>> twice(static_cast<std::size_t>(count));
  std::vector<double> xy;
  for (int i = 0; i < count; ++i) {
    const TCtrlPoint& a = mesh.Point(i).At(0);
    const TCtrlPoint& b = mesh.Point(i).At(last);
    twice[i] = {std::int32_t{a.X} + b.X, std::int32_t{a.Y} + b.Y};
    // The module gets the true mean, while twice keeps whole numbers so that the turn test below
    // is free of rounding: X of 3 and 6 gives 9 there and 4.5 here.
    xy.push_back(twice[i][0] / 2.0);
    xy.push_back(twice[i][1] / 2.0);
  }
  const TPlugin& module = TPlugin::Load("automesh");
  const auto entry = reinterpret_cast<TDelaunayEntry>(module.Symbol(DelaunayEntryName));
  if (!entry) {
    r.Message = "Triangulate needs its module, which can't be loaded: " +
                (module.Loaded() ? std::string("it has no ") + DelaunayEntryName : module.Reason());
    return r;
  }
  // A planar triangulation of n points has fewer than 2n triangles.
  const int room = 2 * count + 8;
  // Three indices for each triangle: 10 points give room for 28 triangles and so 84 entries.
  std::vector<int> corners(3 * static_cast<std::size_t>(room));
  char error[ErrorSize] = {};
  const int made = entry(xy.data(), count, corners.data(), room, error, ErrorSize);
  if (made < 0) {
    r.Message = std::string("Triangulate failed: ") + error;
    return r;
  }
  if (made == 0) {
    r.Message = "Triangulate needs three points that do not lie on one line";
    return r;
  }

  std::vector<std::array<int, 3>> kept;
  for (int t = 0; t < made; ++t) {
    std::array<int, 3> c = {corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]};
    const auto& a = twice[c[0]];
    const auto& b = twice[c[1]];
    const auto& d = twice[c[2]];
    const std::int64_t turn = TurnOf(a[0], a[1], b[0], b[1], d[0], d[1]);
    if (turn == 0) continue;  // a sliver Qhull left between cocircular points: no area, nothing lost
    // Swapping two corners reverses the turn. With a positive turn at the mean positions, a turn
    // of zero or less in a frame then means that the triangle has gone flat or turned over there.
    if (turn < 0) std::swap(c[1], c[2]);
    const TTriangle tri(&mesh.Point(c[0]), &mesh.Point(c[1]), &mesh.Point(c[2]));
    bool folds = false;
    // The loop ends at the first bad frame, so a triangle counts once in Dropped however many
    // frames it folds in.
    for (std::int16_t f = 0; f <= last && !folds; ++f) folds = TurnAt(tri, f) <= 0;
    if (folds)
      ++r.Dropped;
    else
      kept.push_back(c);
  }
  std::string why;
  if (!mesh.ReplaceTriangles(kept, &why)) {
    r.Message = "Triangulate failed: " + why;
    return r;
  }
  r.Done = true;
  // This can be 0 with Done set, when every triangle was left out.
  r.Triangles = static_cast<int>(kept.size());
  r.Message = "Triangulate made " + Amount(r.Triangles, "triangle");
  if (r.Dropped) r.Message += " and left out " + Amount(r.Dropped, "triangle") + " that would turn over in some frame";
  return r;
}

}  // namespace quelvane

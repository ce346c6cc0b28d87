/*
 * Finds triangles whose corners change their turning direction or fall into a line from one frame
 * to the next, and words the findings as text. FindTurnovers records at most one entry for each
 * triangle, its first change.
 */
#include "project/MeshCheck.h"

namespace quelvane {
namespace {

int SignOf(std::int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

std::int64_t TurnOf(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t cx,
                    std::int32_t cy) {
  // The cross product of edges AB and AC, twice the signed area: (0,0), (1,0), (0,1) gives 1, and
  // swapping two corners gives -1.
  return std::int64_t{bx - ax} * (cy - ay) - std::int64_t{by - ay} * (cx - ax);
}

std::int64_t TurnAt(const TTriangle& t, std::int16_t f) {
  const TCtrlPoint& a = t.A->At(f);
  const TCtrlPoint& b = t.B->At(f);
  const TCtrlPoint& c = t.C->At(f);
  return TurnOf(a.X, a.Y, b.X, b.Y, c.X, c.Y);
}

std::vector<TTurnover> FindTurnovers(const TMorphMesh& mesh) {
  std::vector<TTurnover> found;
  const std::int16_t frames = mesh.FrameCount();
  for (int i = 0; i < mesh.TriangleCount(); ++i) {
    const TTriangle& t = mesh.Triangle(i);
    // The first non-zero sign becomes the triangle's own, so flat frames before it don't count.
    // Signs 0, 1, 1, -1 record frames 2 and 3; a change from 1 to 0 is recorded too.
    int own = 0;
    int previous = 0;
    bool turned = false;
    for (std::int16_t f = 0; f < frames && !turned; ++f) {
      const int sign = SignOf(TurnAt(t, f));
      if (own == 0) {
        own = sign;
      } else if (previous == own && sign != own) {
        found.push_back({i, f - 1, f});
        turned = true;
      }
      previous = sign;
    }
    // From -1 marks this case for TurnoverText.
    if (own == 0) found.push_back({i, -1, -1});
  }
  return found;
}

std::string TurnoverText(const TTurnover& t) {
  if (t.From < 0) return "Triangle " + std::to_string(t.Triangle) + " is flat in every frame";
  return "Triangle " + std::to_string(t.Triangle) + " turns over between frames " + std::to_string(t.From) + " and " +
         std::to_string(t.To);
}

std::string TurnoversText(const std::vector<TTurnover>& turnovers) {
  if (turnovers.empty()) return "No triangle turns over";
  std::string text;
  for (const TTurnover& t : turnovers) text += (text.empty() ? "" : "\n") + TurnoverText(t);
  return text;
}

}  // namespace quelvane

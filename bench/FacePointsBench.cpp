// Find face points on a pair of 4000 × 3000 photos, on one core: the
// portrait of the tests blown up into each, the second moved and smaller.
// Prints the first run (which reads the landmark model) and the best of the
// runs after it, each split into its steps.
//
//   face_points_bench [TRIES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "automesh/AutoMesh.h"
#include "imageio/PictureReader.h"

namespace quelvane {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The portrait scaled to side × side (nearest pixel) at (left, top) of a grey
// 4000 × 3000 picture; rows counted from the top.
std::unique_ptr<TDib24> Photo(const TDib& portrait, int side, int left, int top) {
  constexpr int W = 4000, H = 3000;
  auto out = std::make_unique<TDib24>(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      TRgb c{90, 110, 120};
      const int sx = (x - left) * portrait.Width() / side, sy = (y - top) * portrait.Height() / side;
      if (x >= left && y >= top && sx < portrait.Width() && sy < portrait.Height())
        c = portrait.ReadPixel(static_cast<std::int16_t>(sx), static_cast<std::int16_t>(portrait.Height() - 1 - sy));
      out->WritePixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(H - 1 - y), c);
    }
  return out;
}

double Run(const TDib& start, const TDib& final) {
  auto mesh = TMorphMesh::Create(nullptr, 30);
  const auto begun = Clock::now();
  const TAutoMeshResult r = FindFacePoints(*mesh, start, final);
  const double s = Seconds(begun);
  if (!r.Done) {
    std::fprintf(stderr, "face_points_bench: %s\n", r.Message.c_str());
    std::exit(1);
  }
  return s;
}

}  // namespace
}  // namespace quelvane

int main(int argc, char** argv) {
  using namespace quelvane;
  const int tries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  TPictureLoad portrait = LoadPicture(QUELVANE_PORTRAIT);
  if (!portrait.Picture) {
    std::fprintf(stderr, "face_points_bench: %s: %s\n", QUELVANE_PORTRAIT, portrait.Reason.c_str());
    return 1;
  }
  const auto start = Photo(*portrait.Picture, 2800, 600, 100);
  const auto final = Photo(*portrait.Picture, 2400, 1400, 400);
  const double first = Run(*start, *final);
  double best = 1e9;
  for (int i = 0; i < tries; ++i) best = std::min(best, Run(*start, *final));
  std::printf("| Find face points, 4000 × 3000 pair, one core | seconds |\n|---|---|\n");
  std::printf("| first run, reading the landmark model | %.3f |\n", first);
  std::printf("| best of %d later runs | %.3f |\n", tries, best);
  return 0;
}

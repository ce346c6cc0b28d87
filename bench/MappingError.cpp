// How far a frame's pixels land from where the mesh puts them, in each
// arithmetic, drawn as quelvane-render draws them. A still mesh over the whole picture, Start = Final = a picture
// whose colours encode each pixel's position, output the size of the
// picture: every Result pixel should show its own position. Prints Markdown
// tables of the median and largest displacement (in pixels), and the mean
// difference between frame 0 of a morph and the Start picture.
//
//   mapping_error [--quick]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchScenes.h"
#include "render/BatchRenderer.h"
#include "render/SpanKernelVector.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane::bench {
namespace {

// Blue and the low half of green hold the column, the rest the row from
// the top: 12 bits each, enough for 4095 × 4095.
std::unique_ptr<TDib24> Positions(std::int16_t w, std::int16_t h) {
  auto dib = std::make_unique<TDib24>(w, h);
  for (int top = 0; top < h; ++top) {
    std::uint8_t* p = dib->Row(h - 1 - top);
    for (int x = 0; x < w; ++x, p += 3) {
      const std::uint32_t v = static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(top) << 12;
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
  return dib;
}

// Frame 0 as quelvane-render draws it (RenderFrames), without files.
void Draw(TDib24& out, const TDib& start, const TDib& final, TMorphMesh& mesh, std::int16_t mode,
          TArithmetic arithmetic) {
  TRunRequest request = MakeRunRequest(&start, &final, nullptr, mesh, 0, 0, mode);
  request.Arithmetic = arithmetic;
  request.Output.Files = false;
  if (!RenderFrames(request, out).Started) std::abort();
}

struct Displacement {
  double Median, Largest;
};

Displacement Measure(std::int16_t w, std::int16_t h, TMorphMesh& mesh, TArithmetic arithmetic) {
  const auto picture = Positions(w, h);
  TDib24 out(w, h);
  Draw(out, *picture, *picture, mesh, MODE_WARP, arithmetic);
  std::vector<float> d;
  d.reserve(static_cast<std::size_t>(w) * h);
  for (int top = 0; top < h; ++top) {
    const std::uint8_t* p = out.Row(h - 1 - top);
    for (int x = 0; x < w; ++x, p += 3) {
      const std::uint32_t v = p[0] | p[1] << 8 | p[2] << 16;
      const double dx = static_cast<double>(v & 0xFFF) - x, dy = static_cast<double>(v >> 12) - top;
      d.push_back(static_cast<float>(std::sqrt(dx * dx + dy * dy)));
    }
  }
  std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
  const double median = d[d.size() / 2];
  return {median, *std::max_element(d.begin(), d.end())};
}

// Mean of |frame 0 − Start| over every byte, out of 255.
double FrameZeroDifference(std::int16_t w, std::int16_t h, TArithmetic arithmetic) {
  test::MeshBuilder b(30);
  b.Grid(9, 7, 0, 1);
  // The last frame moves, so the Start and Final triangles differ.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> shift(-400, 400);
  for (int i = 0; i < b.Mesh->PointCount(); ++i) {
    TCtrlPoint& p = b.Mesh->Point(i);
    TCtrlPoint& last = p.At(29);
    last.X = static_cast<std::int16_t>(std::clamp(last.X + shift(rng), 0, int{test::MeshBuilder::Edge}));
    last.Y = static_cast<std::int16_t>(std::clamp(last.Y + shift(rng), 0, int{test::MeshBuilder::Edge}));
  }
  const auto start = Source(w, h, 24, 1), final = Source(w, h, 24, 2);
  TDib24 out(w, h);
  Draw(out, *start, *final, *b.Mesh, MODE_MORPH, arithmetic);
  double sum = 0;
  for (int row = 0; row < h; ++row)
    for (int i = 0; i < 3 * w; ++i) sum += std::abs(int{out.Row(row)[i]} - int{start->Row(row)[i]});
  return sum / (3.0 * w * h);
}

}  // namespace
}  // namespace quelvane::bench

int main(int argc, char** argv) {
  using namespace quelvane;
  using namespace quelvane::bench;
  InstallVectorSpanKernel();
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const TArithmetic arithmetics[] = {TArithmetic::Precise, TArithmetic::Original};
  std::printf("| mesh | size | arithmetic | median displacement | largest |\n|---|---|---|---|---|\n");
  const std::pair<std::int16_t, std::int16_t> sizes[] = {
      {320, 240}, {640, 480}, {1280, 960}, {1800, 1200}, {3840, 2160}};
  test::MeshBuilder two(1);
  two.WholePicture();
  for (auto [w, h] : sizes) {
    if (quick && w > 640) continue;
    for (TArithmetic a : arithmetics) {
      const Displacement d = Measure(w, h, *two.Mesh, a);
      std::printf("| 2 triangles | %d × %d | %s | %.1f px | %.1f px |\n", w, h, ArithmeticName(a).data(), d.Median,
                  d.Largest);
    }
  }
  test::MeshBuilder grid(1);
  grid.Grid(10, 8, 300, 3);
  for (TArithmetic a : arithmetics) {
    const Displacement d = Measure(1800, 1200, *grid.Mesh, a);
    std::printf("| %d triangles, jittered grid | 1800 × 1200 | %s | %.1f px | %.1f px |\n", grid.Mesh->TriangleCount(),
                ArithmeticName(a).data(), d.Median, d.Largest);
  }
  std::printf("\n| morph, regular 9 × 7 grid, 1920 × 1080 | arithmetic | frame 0 − Start, mean per sample |\n");
  std::printf("|---|---|---|\n");
  for (TArithmetic a : arithmetics)
    std::printf("| | %s | %.2f of 255 |\n", ArithmeticName(a).data(), FrameZeroDifference(1920, 1080, a));
  return 0;
}

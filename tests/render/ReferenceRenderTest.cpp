// The renderer in the original arithmetic against a plain transcription of
// its steps: products taken in full for every pixel, the pictures' own
// accessors, no tables reused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/LineDDA.h"
#include "platform/Wrap.h"
#include "render/MorphRenderer.h"
#include "tests/render/RenderFixture.h"

namespace quelvane {
namespace {

using test::Gradient;
using test::MeshBuilder;

// One triangle on one picture, made here rather than by TTriangleMap so that
// a fault there can't hide in both: the edges are 16-bit differences.
struct TReferenceMap {
  // Corner A is the origin and the edges run from it to B and C, all read at the one frame given;
  // a triangle therefore has a different map for each picture it is laid on.
  TReferenceMap(const TDib& picture, const TTriangle& tri, std::int16_t frame)
      : Picture(&picture), Width(picture.Width()), Height(picture.Height()) {
    const TCtrlPoint &a = tri.A->At(frame), &b = tri.B->At(frame), &c = tri.C->At(frame);
    EdgeBX = Wrap16(std::int32_t{b.X} - a.X);
    EdgeBY = Wrap16(std::int32_t{b.Y} - a.Y);
    EdgeCX = Wrap16(std::int32_t{c.X} - a.X);
    EdgeCY = Wrap16(std::int32_t{c.Y} - a.Y);
    OriginX = a.X;
    OriginY = a.Y;
    // The whole picture is 16384 mesh units wide whatever its pixel size: 320 pixels give 51.2
    // units each. Keeping the quotient as a float rounds it before the steps below are taken from
    // it.
    UnitsPerPixelX = static_cast<float>(16384.0 / Width);
    UnitsPerPixelY = static_cast<float>(16384.0 / Height);
  }
  const TDib* Picture;
  std::int16_t Width, Height;
  std::int32_t EdgeBX, EdgeBY, EdgeCX, EdgeCY, OriginX, OriginY;
  float UnitsPerPixelX, UnitsPerPixelY;
};

void ReferenceTriangle(const TMorphMesh& mesh, std::int16_t frame, const TTriangle& tri, const TDib& start,
                       const TDib& final, TDib& out, std::int16_t mode) {
  const auto last = static_cast<std::int16_t>(mesh.FrameCount() - 1);
  // The output uses the corners of the frame being drawn, the start picture those of frame 0 and
  // the final picture those of the last frame.
  const TReferenceMap o(out, tri, frame), s(start, tri, 0), f(final, tri, last);
  const int w = o.Width, h = o.Height;
  // A row that no edge touches keeps maxX at -1, which the drawing loop takes as empty.
  std::vector<int> minX(h, 32000), maxX(h, -1);
  // Rows outside the picture are dropped, but columns are clamped, so an edge beyond the left or
  // right side still bounds its row at the border. The end is exclusive: a row touched only at
  // column 5 spans 5 to 6.
  auto add = [&](int x, int y) {
    if (y < 0 || y >= h) return;
    x = std::clamp(x, 0, w - 1);
    minX[y] = std::min(minX[y], x);
    maxX[y] = std::max(maxX[y], x + 1);
  };
  // Mesh units to pixels: 8192 across a picture 320 wide is 8192 * 320 >> 14 = 160.
  auto px = [&](const TCtrlPoint* p, int& x, int& y) {
    x = Wrap16(Sar32(Mul32(p->At(frame).X, w), 14));
    y = Wrap16(Sar32(Mul32(p->At(frame).Y, h), 14));
  };
  int ax, ay, bx, by, cx, cy;
  px(tri.A, ax, ay);
  px(tri.B, bx, by);
  px(tri.C, cx, cy);
  LineDDA(ax, ay, bx, by, add);
  LineDDA(bx, by, cx, cy, add);
  LineDDA(cx, cy, ax, ay, add);
  // Weight of the final picture in 65536ths: frame 3 of a last frame 6 gives 32768. A project of
  // one frame stays at 0 instead of dividing by zero.
  const std::int32_t t = last == 0 ? 0 : Mul32(frame, 65536) / last;
  const std::int32_t a = o.EdgeBX, b = o.EdgeBY, c = o.EdgeCX, d = o.EdgeCY, e = o.OriginX, ff = o.OriginY;
  // The determinant of the two edges, from wrapped 32-bit products and rounded to float. It is the
  // divisor of all six constants, so a zero must leave here.
  const float df = static_cast<float>(static_cast<double>(Sub32(Mul32(c, b), Mul32(d, a))) / 65536.0);
  if (df == 0.0f) return;
  const long double D = df, sx = o.UnitsPerPixelX, sy = o.UnitsPerPixelY;
  // Constants that turn an output pixel into shares u of edge C and v of edge B, in 65536ths. With
  // corners (0,0), (8192,0), (0,8192) on 64 by 64 pixels, df is -1024 and k3 and k6 are -2048, so
  // u = 2048y and v = 2048x; x = 32 gives 65536, which is corner B. Each constant is truncated
  // before it is multiplied by x or y, and that order decides the bytes.
  const std::int32_t k1 = Trunc32(static_cast<long double>(Sub32(Mul32(a, ff), Mul32(b, e))) / D);
  const std::int32_t k2 = Trunc32(static_cast<long double>(Sub32(Mul32(d, e), Mul32(c, ff))) / D);
  const std::int32_t k3 = Trunc32(a * sy / D), k4 = Trunc32(b * sx / D);
  const std::int32_t k5 = Trunc32(c * sy / D), k6 = Trunc32(d * sx / D);
  auto sample = [](const TReferenceMap& m, std::int32_t u, std::int32_t v) {
    // Position in mesh units times 65536, wrapping at 32 bits. Mesh x 8192 in a picture 53 wide
    // becomes 32768 after the shift by 14, and 32768 * 53 >> 16 is column 26.
    const std::int32_t xs = Add32(Add32(Mul32(v, m.EdgeBX), Mul32(u, m.EdgeCX)), Mul32(m.OriginX, 65536));
    const std::int32_t ys = Add32(Add32(Mul32(v, m.EdgeBY), Mul32(u, m.EdgeCY)), Mul32(m.OriginY, 65536));
    std::int16_t col = Wrap16(Sar32(Mul32(Sar32(xs, 14), m.Width), 16));
    const std::int16_t top = Wrap16(Sar32(Mul32(Sar32(ys, 14), m.Height), 16));
    // Mesh y counts from the opposite end to the stored rows: top 0 of 41 rows reads row 40.
    // Clamping comes after the flip, so positions outside read the nearest border pixel.
    std::int16_t row = Sub16(Sub16(m.Height, top), 1);
    col = std::clamp<std::int16_t>(col, 0, static_cast<std::int16_t>(m.Width - 1));
    row = std::clamp<std::int16_t>(row, 0, static_cast<std::int16_t>(m.Height - 1));
    return m.Picture->ReadPixel(col, row);
  };
  for (int y = 0; y < h; ++y) {
    if (maxX[y] < 0) continue;
    for (int x = minX[y]; x < maxX[y]; ++x) {
      const std::int32_t u = Add32(Mul32(k4, x), Sub32(k1, Mul32(k3, y)));
      const std::int32_t v = Sub32(Add32(Mul32(k5, y), k2), Mul32(k6, x));
      TRgb colour = sample(s, u, v);
      if (mode == MODE_MORPH) {
        const TRgb g = sample(f, u, v);
        // The weights add up to 65536, so equal channels come through unchanged; at half way 10
        // and 21 give 15, the fraction being dropped.
        const std::int32_t w0 = 65536 - t;
        colour = {static_cast<std::uint8_t>((colour.Blue * w0 + g.Blue * t) >> 16),
                  static_cast<std::uint8_t>((colour.Green * w0 + g.Green * t) >> 16),
                  static_cast<std::uint8_t>((colour.Red * w0 + g.Red * t) >> 16)};
      }
      out.WritePixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(h - 1 - y), colour);
    }
  }
}

struct Case {
  std::int16_t Mode;
  std::int16_t W, H;
  int Spread;  // how far past the picture the points go, mesh units
  unsigned Seed;
};

class AgainstReference : public ::testing::TestWithParam<Case> {};

// Both renderers paint over their own picture through all seven frames without clearing it, so
// they must take the triangles in the same order for overlaps to agree.
TEST_P(AgainstReference, GivesTheSameBytes) {
  const Case c = GetParam();
  MeshBuilder b(7);
  std::mt19937 rng(c.Seed);
  std::uniform_int_distribution<int> coord(-c.Spread, 16383 + c.Spread);
  std::vector<TCtrlPoint*> points;
  for (int i = 0; i < 30; ++i) {
    TCtrlPoint& p = b.Point(0, 0);
    for (std::int16_t f = 0; f < 7; ++f) MeshBuilder::Set(p, f, Wrap16(coord(rng)), Wrap16(coord(rng)));
    points.push_back(&p);
  }
  std::uniform_int_distribution<int> pick(0, 29);
  // The three picks must differ, since a repeated point would give a triangle without area;
  // rejected picks are drawn again until there are 50.
  while (b.Mesh->TriangleCount() < 50) {
    const int i = pick(rng), j = pick(rng), k = pick(rng);
    if (i != j && j != k && i != k) b.Triangle(*points[i], *points[j], *points[k]);
  }
  auto start = Gradient(53, 41, 3);
  auto final = Gradient(29, 67, 200);
  TDib24 fast(c.W, c.H), reference(c.W, c.H);
  TMorphRenderer r;
  ASSERT_TRUE(r.Begin(*start, *final, fast, *b.Mesh, c.Mode, TArithmetic::Original));
  for (std::int16_t f = 0; f < 7; ++f)
    for (int t = 0; t < b.Mesh->TriangleCount(); ++t) {
      r.RenderTriangle(f, b.Mesh->Triangle(t));
      ReferenceTriangle(*b.Mesh, f, b.Mesh->Triangle(t), *start, *final, reference, c.Mode);
    }
  // Whole rows are compared, including pixels that no triangle covered.
  EXPECT_EQ(std::memcmp(fast.Bits, reference.Bits, static_cast<std::size_t>(fast.RowBytes) * c.H), 0);
}

// 16-bit edge differences: B.x − A.x = 40000 is −25536, which moves every
// sample; with 32-bit differences the triangle maps to other pixels.
TEST(AgainstReference, EdgeDifferencesWrapIn16Bits) {
  struct Edge {
    std::int16_t AX, BX;
    std::int32_t EdgeBX;
  };
  // The differences 40000, -40000 and 65535 don't fit in 16 bits and come out 65536 lower or
  // higher; the last, 16283, fits and stays as it is.
  const Edge edges[] = {{-20000, 20000, -25536}, {20000, -20000, 25536}, {-32768, 32767, -1}, {100, 16383, 16283}};
  for (const Edge& e : edges) {
    MeshBuilder b(3);
    TCtrlPoint& pa = b.Point(0, 0);
    TCtrlPoint& pb = b.Point(0, 0);
    TCtrlPoint& pc = b.Point(0, 0);
    for (std::int16_t f = 0; f < 3; ++f) {
      MeshBuilder::Set(pa, f, e.AX, 3000);
      MeshBuilder::Set(pb, f, e.BX, 9000);
      // Frame 1 moves the triangle so that the three frames differ.
      MeshBuilder::Set(pc, f, f == 1 ? 6000 : 8000, f == 1 ? 12000 : 15000);
    }
    b.Triangle(pa, pb, pc);
    const TTriangle& tri = b.Mesh->Triangle(0);
    TTriangleMap map;
    map.SetTriangle(tri, 0);
    EXPECT_EQ(map.EdgeBX, e.EdgeBX) << e.AX << " to " << e.BX;
    // Edge C can wrap too: from A at -32768 to 8000 is 40768, kept as -24768.
    EXPECT_EQ(map.EdgeCX, std::int32_t{Wrap16(8000 - e.AX)}) << e.AX;
    EXPECT_EQ(map.OriginX, e.AX);

    auto start = Gradient(53, 41, 3);
    auto final = Gradient(29, 67, 200);
    for (const std::int16_t mode : {MODE_MORPH, MODE_WARP}) {
      TDib24 fast(160, 100), reference(160, 100);
      TMorphRenderer r;
      ASSERT_TRUE(r.Begin(*start, *final, fast, *b.Mesh, mode, TArithmetic::Original));
      for (std::int16_t f = 0; f < 3; ++f) {
        r.RenderTriangle(f, tri);
        ReferenceTriangle(*b.Mesh, f, tri, *start, *final, reference, mode);
      }
      EXPECT_EQ(std::memcmp(fast.Bits, reference.Bits, static_cast<std::size_t>(fast.RowBytes) * 100), 0)
          << e.AX << " to " << e.BX << ", mode " << mode;
    }
  }
}

// A spread of 0 keeps each point within 0 to 16383, while 16000 reaches from -16000 to 32383, so
// edges can exceed 16 bits. On the 1 by 1 picture every column clamps to 0.
INSTANTIATE_TEST_SUITE_P(Meshes, AgainstReference,
                         ::testing::Values(Case{MODE_MORPH, 320, 200, 2000, 1}, Case{MODE_WARP, 320, 200, 2000, 2},
                                           Case{MODE_MORPH, 97, 211, 0, 3},
                                           // points far outside: the products wrap
                                           Case{MODE_MORPH, 640, 480, 16000, 4}, Case{MODE_WARP, 1, 1, 500, 5}));

}  // namespace
}  // namespace quelvane

// The precise arithmetic against the exact answer. A Start picture whose
// colours number its pixels shows which source pixel each Result pixel took;
// the exact image of the pixel's top-left corner is worked out here in
// rational arithmetic (Cramer's rule over a common denominator), apart from
// the product's own way of stepping fixed-point positions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "render/BatchRenderer.h"
#include "render/MorphRenderer.h"
#include "tests/render/RenderFixture.h"

namespace quelvane {
namespace {

using test::MeshBuilder;

__extension__ typedef __int128 Int128;

constexpr std::uint32_t Unwritten = 0xFFFFFF;

// Pixel (x, top) (rows from the top) holds the number top · w + x.
std::unique_ptr<TDib24> Numbered(std::int16_t w, std::int16_t h) {
  auto dib = std::make_unique<TDib24>(w, h);
  for (int top = 0; top < h; ++top) {
    std::uint8_t* p = dib->Row(h - 1 - top);
    for (int x = 0; x < w; ++x, p += 3) {
      const std::uint32_t n = static_cast<std::uint32_t>(top) * static_cast<std::uint32_t>(w) + x;
      p[0] = static_cast<std::uint8_t>(n);
      p[1] = static_cast<std::uint8_t>(n >> 8);
      p[2] = static_cast<std::uint8_t>(n >> 16);
    }
  }
  return dib;
}

std::uint32_t Colour(const TDib24& dib, int x, int top) {
  const std::uint8_t* p = dib.Row(dib.Height() - 1 - top) + 3 * x;
  return p[0] | p[1] << 8 | p[2] << 16;
}

Int128 FloorDiv(Int128 n, Int128 d) {
  Int128 q = n / d;
  if (n % d != 0 && (n < 0) != (d < 0)) --q;
  return q;
}

// The exact source cells of Result pixel (x, top): the cell holding the
// image, and the cell holding the image moved 2^-17 pixel further on each
// axis (the precise arithmetic may take either where they differ).
struct Exact {
  int Column, Top, ColumnLate, TopLate;
};

Exact ExactCells(const TCtrlPoint& a, const TCtrlPoint& b, const TCtrlPoint& c, const TCtrlPoint& sa,
                 const TCtrlPoint& sb, const TCtrlPoint& sc, int w, int h, int sw, int sh, int x, int top) {
  // P − A = v·(B − A) + u·(C − A), with P = (16384x / w, 16384·top / h).
  const Int128 bx = b.X - a.X, by = b.Y - a.Y, cx = c.X - a.X, cy = c.Y - a.Y;
  const Int128 det = bx * cy - by * cx;
  const Int128 px = Int128{16384} * x - Int128{a.X} * w;    // over w
  const Int128 py = Int128{16384} * top - Int128{a.Y} * h;  // over h
  // Over den = w·h·det:
  const Int128 v = px * h * cy - py * w * cx;
  const Int128 u = bx * py * w - by * px * h;
  Int128 den = Int128{w} * h * det;
  auto cell = [&](Int128 origin, Int128 e1, Int128 e2, int size, int& exact, int& late) {
    // Source position (origin + (v·e1 + u·e2) / den) · size / 16384.
    Int128 num = (origin * den + v * e1 + u * e2) * size;
    Int128 d = den * 16384;
    if (d < 0) {
      num = -num;
      d = -d;
    }
    const Int128 k = FloorDiv(num, d);
    const Int128 kLate = FloorDiv(num * (Int128{1} << 17) + d, d * (Int128{1} << 17));
    auto clamp = [&](Int128 n) { return static_cast<int>(n < 0 ? 0 : n > size - 1 ? size - 1 : n); };
    exact = clamp(k);
    late = clamp(kLate);
  };
  Exact e{};
  cell(sa.X, Int128{sb.X} - sa.X, Int128{sc.X} - sa.X, sw, e.Column, e.ColumnLate);
  cell(sa.Y, Int128{sb.Y} - sa.Y, Int128{sc.Y} - sa.Y, sh, e.Top, e.TopLate);
  return e;
}

enum Shape {
  Any,
  Sliver,  // the third corner a unit or two off the line of the others
  Needle,  // a long triangle of area 1/2 square mesh unit in the Result
};

struct ExactCase {
  const char* Name;
  std::int16_t W, H;    // Result
  std::int16_t SW, SH;  // Start
  int Low, High;        // where the points lie, mesh units
  Shape Kind;
};

// C − A with (C − A)x·(B − A)y − (C − A)y·(B − A)x = ±1, for coprime edges.
bool Unimodular(int bx, int by, int& cx, int& cy) {
  // Extended Euclid: s·by − t·bx = gcd.
  long r0 = by, r1 = bx, s0 = 1, s1 = 0, t0 = 0, t1 = -1;
  while (r1 != 0) {
    const long q = r0 / r1;
    std::tie(r0, r1) = std::pair(r1, r0 - q * r1);
    std::tie(s0, s1) = std::pair(s1, s0 - q * s1);
    std::tie(t0, t1) = std::pair(t1, t0 - q * t1);
  }
  if (r0 != 1 && r0 != -1) return false;
  cx = static_cast<int>(s0);
  cy = static_cast<int>(t0);
  return true;
}

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.Name; }

class AgainstExact : public ::testing::TestWithParam<ExactCase> {};

// Random triangles at frame 1 of three frames, frame 2 where frame 0 is: a
// warp takes the Start pixel, and a morph the same pixel from both pictures.
TEST_P(AgainstExact, EverySampledPixelIsTheExactOne) {
  const ExactCase c = GetParam();
  std::mt19937 rng(static_cast<unsigned>(c.W * 7 + c.SW * 13 + c.Low));
  std::uniform_int_distribution<int> coord(c.Low, c.High);
  std::uniform_int_distribution<int> off(-2, 2);
  MeshBuilder b(3);
  constexpr int Triangles = 12;
  for (int t = 0; t < Triangles; ++t) {
    TCtrlPoint* p[3];
    for (auto& q : p) q = &b.Point(0, 0);
    for (std::int16_t f = 0; f < 2; ++f) {
      for (auto* q : p) MeshBuilder::Set(*q, f, Wrap16(coord(rng)), Wrap16(coord(rng)));
      const TCtrlPoint &a = p[0]->At(f), &z = p[1]->At(f);
      int cx, cy;
      if (c.Kind == Sliver) {
        MeshBuilder::Set(*p[2], f, Wrap16((a.X + z.X) / 2 + off(rng)), Wrap16((a.Y + z.Y) / 2 + off(rng)));
      } else if (c.Kind == Needle && f == 1 && Unimodular(z.X - a.X, z.Y - a.Y, cx, cy) &&
                 a.X + cx == Wrap16(a.X + cx) && a.Y + cy == Wrap16(a.Y + cy)) {
        MeshBuilder::Set(*p[2], f, Wrap16(a.X + cx), Wrap16(a.Y + cy));
      }
    }
    for (auto* q : p) q->At(2) = q->At(0);
    b.Triangle(*p[0], *p[1], *p[2]);
  }
  const auto start = Numbered(c.SW, c.SH);
  for (std::int16_t mode : {MODE_WARP, MODE_MORPH}) {
    TDib24 out(c.W, c.H), original(c.W, c.H);
    TMorphRenderer r, o;
    ASSERT_TRUE(r.Begin(*start, *start, out, *b.Mesh, mode, TArithmetic::Precise));
    ASSERT_TRUE(o.Begin(*start, *start, original, *b.Mesh, mode, TArithmetic::Original));
    const std::size_t bytes = static_cast<std::size_t>(out.RowBytes) * c.H;
    int checked = 0;
    for (int t = 0; t < Triangles; ++t) {
      std::memset(out.Bits, 0xFF, bytes);
      std::memset(original.Bits, 0xFF, bytes);
      const TTriangle& tri = b.Mesh->Triangle(t);
      r.RenderTriangle(1, tri);
      o.RenderTriangle(1, tri);
      auto wraps = [](const TCtrlPoint& p, const TCtrlPoint& q) {
        return Sub16(q.X, p.X) != q.X - p.X || Sub16(q.Y, p.Y) != q.Y - p.Y;
      };
      const TCtrlPoint &a = tri.A->At(1), &bb = tri.B->At(1), &cc = tri.C->At(1);
      // Without 16-bit wrapping both arithmetics see the same area, and the
      // outline decides alone which pixels are drawn.
      const bool sameArea = !wraps(a, bb) && !wraps(a, cc);
      for (int top = 0; top < c.H; ++top)
        for (int x = 0; x < c.W; ++x) {
          const std::uint32_t got = Colour(out, x, top);
          if (sameArea) {
            ASSERT_EQ(got == Unwritten, Colour(original, x, top) == Unwritten)
                << c.Name << ": coverage differs at " << x << "," << top << " triangle " << t;
          }
          if (got == Unwritten) continue;
          const Exact e = ExactCells(a, bb, cc, tri.A->At(0), tri.B->At(0), tri.C->At(0), c.W, c.H, c.SW, c.SH, x, top);
          const int column = static_cast<int>(got % static_cast<std::uint32_t>(c.SW));
          const int row = static_cast<int>(got / static_cast<std::uint32_t>(c.SW));
          ASSERT_TRUE((column == e.Column || column == e.ColumnLate) && (row == e.Top || row == e.TopLate))
              << c.Name << (mode == MODE_WARP ? " warp" : " morph") << ", triangle " << t << ", pixel " << x << ","
              << top << ": took " << column << "," << row << ", exact " << e.Column << "," << e.Top;
          ++checked;
        }
    }
    EXPECT_GT(checked, 0) << c.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Triangles, AgainstExact,
                         ::testing::Values(ExactCase{"inside", 200, 150, 90, 70, -500, 16884, Any},
                                           ExactCase{"enlarged", 240, 90, 31, 17, -2000, 18000, Any},
                                           ExactCase{"far outside", 160, 120, 300, 200, -32768, 32767, Any},
                                           ExactCase{"slivers", 180, 140, 400, 300, -4000, 20000, Sliver},
                                           ExactCase{"far slivers", 100, 100, 257, 3, -32768, 32767, Sliver},
                                           ExactCase{"needles", 300, 200, 640, 480, -16000, 32000, Needle},
                                           ExactCase{"one pixel", 1, 1, 1, 1, -32768, 32767, Any},
                                           ExactCase{"32767-wide Result", 32767, 2, 120, 80, -1000, 17000, Any},
                                           ExactCase{"32767-wide Start", 150, 100, 32767, 3, -1000, 17000, Any},
                                           ExactCase{"32767-high Start", 120, 90, 3, 32767, -32768, 32767, Sliver},
                                           ExactCase{"32767-wide needles", 32767, 3, 32767, 2, -32768, 32767, Needle}),
                         [](const ::testing::TestParamInfo<ExactCase>& param) {
                           std::string name = param.param.Name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A picture of random pixels.
std::unique_ptr<TDib24> Noise(std::int16_t w, std::int16_t h, unsigned seed) {
  std::mt19937 rng(seed);
  auto dib = std::make_unique<TDib24>(w, h);
  for (int row = 0; row < h; ++row)
    for (int i = 0; i < 3 * w; ++i) dib->Row(row)[i] = static_cast<std::uint8_t>(rng());
  return dib;
}

// Two triangles over the whole picture, or a jittered grid of 100, the same
// in every frame. The border points lie a unit past the picture's edges, so
// that the outlines reach every pixel of even a 1 × 1 picture.
std::unique_ptr<TMorphMesh> StillMesh(bool grid) {
  MeshBuilder b(3);
  if (grid) {
    b.Grid(11, 6, 500, 9);
  } else {
    b.WholePicture();
  }
  auto out = [](std::int16_t v) {
    return v == 0 ? std::int16_t{-1} : v == MeshBuilder::Edge ? static_cast<std::int16_t>(MESH_UNIT) : v;
  };
  for (int i = 0; i < b.Mesh->PointCount(); ++i) {
    TCtrlPoint& p = b.Mesh->Point(i);
    for (std::int16_t f = 0; f < b.Mesh->FrameCount(); ++f) MeshBuilder::Set(p, f, out(p.At(0).X), out(p.At(0).Y));
  }
  return std::move(b.Mesh);
}

// Every frame of a batch run over the whole project, each handed to check.
void EveryFrame(const TDib& picture, TMorphMesh& mesh, std::int16_t mode, TDib24& result,
                const std::function<void(std::int16_t frame)>& check) {
  TRunRequest request =
      MakeRunRequest(&picture, &picture, nullptr, mesh, 0, static_cast<std::int16_t>(mesh.FrameCount() - 1), mode);
  request.Arithmetic = TArithmetic::Precise;
  request.Output.Files = false;
  TBatchHooks hooks;
  std::int16_t frame = 0;
  hooks.FrameDone = [&](const TDib24&) {
    check(frame++);
    return true;
  };
  const TBatchResult r = RenderFrames(request, result, hooks);
  ASSERT_TRUE(r.Started);
  EXPECT_EQ(frame, mesh.FrameCount());
}

struct SizeCase {
  std::int16_t SW, SH;  // the picture
  std::int16_t DW, DH;  // the Result
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.SW << "x" << c.SH << " to " << c.DW << "x" << c.DH; }

class StillMeshes : public ::testing::TestWithParam<std::tuple<SizeCase, bool, std::int16_t>> {};

// An unmoved mesh over the whole picture maps every pixel onto itself: each
// frame is the picture, or at another size its nearest-pixel resize taking
// for (x, y) the pixel (⌊x·sw / dw⌋, ⌊y·sh / dh⌋), rows counted from the top.
TEST_P(StillMeshes, GiveThePictureOrItsNearestPixelResize) {
  const auto [size, grid, mode] = GetParam();
  const auto picture = Noise(size.SW, size.SH, 3);
  const auto mesh = StillMesh(grid);
  TDib24 result(size.DW, size.DH);
  TDib24 expected(size.DW, size.DH);
  for (int top = 0; top < size.DH; ++top)
    for (int x = 0; x < size.DW; ++x) {
      const int sx = static_cast<int>(std::int64_t{x} * size.SW / size.DW);
      const int stop = static_cast<int>(std::int64_t{top} * size.SH / size.DH);
      std::memcpy(expected.Row(size.DH - 1 - top) + 3 * x, picture->Row(size.SH - 1 - stop) + 3 * sx, 3);
    }
  const std::size_t bytes = static_cast<std::size_t>(result.RowBytes) * size.DH;
  EveryFrame(*picture, *mesh, mode, result, [&](std::int16_t frame) {
    EXPECT_EQ(std::memcmp(result.Bits, expected.Bits, bytes), 0) << "frame " << frame;
  });
}

constexpr SizeCase SameSizes[] = {
    {1, 1, 1, 1}, {320, 200, 320, 200}, {1920, 1080, 1920, 1080}, {4095, 17, 4095, 17}, {17, 4095, 17, 4095}};
// Whole and broken ratios both ways, rows that do not divide evenly, and a
// ratio (1/3) that has no exact binary fraction but lands on cell boundaries.
constexpr SizeCase OtherSizes[] = {{320, 200, 640, 480}, {640, 480, 320, 200}, {97, 61, 300, 7},
                                   {5, 3, 1, 1},         {17, 4095, 40, 1000}, {300, 100, 900, 250}};

INSTANTIATE_TEST_SUITE_P(SameSize, StillMeshes,
                         ::testing::Combine(::testing::ValuesIn(SameSizes), ::testing::Bool(),
                                            ::testing::Values(MODE_WARP, MODE_MORPH)));
INSTANTIATE_TEST_SUITE_P(OtherSize, StillMeshes,
                         ::testing::Combine(::testing::ValuesIn(OtherSizes), ::testing::Bool(),
                                            ::testing::Values(MODE_WARP, MODE_MORPH)));

// Two triangles sharing an edge, each mapped its own way: along the edge,
// where one triangle's pixels meet the other's, the source pixels they take
// lie at most a cell apart. Rounding that drifts each triangle its own way
// tears the picture there (the original arithmetic by 7 cells at 1280 × 960).
class SharedEdge : public ::testing::TestWithParam<std::pair<std::int16_t, std::int16_t>> {};

TEST_P(SharedEdge, DoesNotTearThePicture) {
  const auto [w, h] = GetParam();
  MeshBuilder b(2);
  // A four-sided patch inside the picture cut along B–C; frame 0, where the
  // pixels are taken from, a little moved.
  TCtrlPoint& a = b.Point(1200, 900);
  TCtrlPoint& bb = b.Point(15100, 2100);
  TCtrlPoint& c = b.Point(2500, 14800);
  TCtrlPoint& d = b.Point(15800, 15400);
  MeshBuilder::Set(a, 0, 600, 1300);
  MeshBuilder::Set(bb, 0, 14000, 1200);
  MeshBuilder::Set(c, 0, 3300, 15500);
  MeshBuilder::Set(d, 0, 16000, 14500);
  b.Triangle(a, bb, c);
  b.Triangle(bb, d, c);
  // Half the size: neighbours inside one triangle take pixels at most a
  // cell apart.
  const auto sw = static_cast<std::int16_t>(w / 2), sh = static_cast<std::int16_t>(h / 2);
  const auto start = Numbered(sw, sh);
  TDib24 alone[2] = {TDib24(w, h), TDib24(w, h)};
  for (int t = 0; t < 2; ++t) {
    std::memset(alone[t].Bits, 0xFF, static_cast<std::size_t>(alone[t].RowBytes) * h);
    TMorphRenderer r;
    ASSERT_TRUE(r.Begin(*start, *start, alone[t], *b.Mesh, MODE_WARP));
    r.RenderTriangle(1, b.Mesh->Triangle(t));
  }
  // The second triangle is drawn last and wins where both draw.
  auto owner = [&](int x, int top) {
    if (x < 0 || top < 0 || x >= w || top >= h) return -1;
    return Colour(alone[1], x, top) != Unwritten ? 1 : Colour(alone[0], x, top) != Unwritten ? 0 : -1;
  };
  auto far = [&](std::uint32_t p, std::uint32_t q) {
    const int px = static_cast<int>(p % static_cast<std::uint32_t>(sw)), py = static_cast<int>(p / sw);
    const int qx = static_cast<int>(q % static_cast<std::uint32_t>(sw)), qy = static_cast<int>(q / sw);
    return std::abs(px - qx) > 1 || std::abs(py - qy) > 1;
  };
  int meetings = 0;
  for (int top = 0; top < h; ++top)
    for (int x = 0; x < w; ++x) {
      if (owner(x, top) != 1) continue;
      const std::uint32_t mine = Colour(alone[1], x, top);
      if (Colour(alone[0], x, top) != Unwritten) {
        ++meetings;
        ASSERT_FALSE(far(mine, Colour(alone[0], x, top))) << "both triangles at " << x << "," << top;
      }
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        if (owner(x + dx, top + dy) == 0) {
          ++meetings;
          ASSERT_FALSE(far(mine, Colour(alone[0], x + dx, top + dy))) << "across the edge at " << x << "," << top;
        }
    }
  EXPECT_GT(meetings, std::max<int>(w, h));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SharedEdge,
                         ::testing::Values(std::pair<std::int16_t, std::int16_t>{320, 200}, std::pair{1280, 960},
                                           std::pair<std::int16_t, std::int16_t>{1024, 64}));

}  // namespace
}  // namespace quelvane

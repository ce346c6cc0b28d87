// The vector span kernel, on every instruction set it was built for that
// this processor has, against the plain kernel: random spans over pictures
// of every depth and size, in both arithmetics, positions anywhere in 32 bits
// (original) or 64 bits (precise), every weight.
// QUELVANE_RANDOM_ROUNDS=N multiplies the random cases.
#include "render/SpanKernelVector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "render/MorphRenderer.h"
#include "tests/render/RenderFixture.h"

namespace quelvane {
namespace {

using test::MeshBuilder;

int Rounds() {
  const char* v = std::getenv("QUELVANE_RANDOM_ROUNDS");
  const int n = v ? std::atoi(v) : 1;
  return n > 0 ? n : 1;
}

// A picture of the given depth with random pixels and palette.
std::unique_ptr<TDib> RandomPicture(std::int16_t w, std::int16_t h, int bits, std::mt19937& rng) {
  TDibBlock block = AllocDib(w, h, static_cast<std::int16_t>(bits));
  auto* header =
      new (block.Data.get()) TBitmapInfoHeader{40, w, h, 1, static_cast<std::uint16_t>(bits), 0, 0, 0, 0, 0, 0};
  auto* bytes = reinterpret_cast<std::uint8_t*>(header) + 40;
  const std::size_t rest = block.Size - 40;
  for (std::size_t i = 0; i < rest; ++i) bytes[i] = static_cast<std::uint8_t>(rng());
  // Palette entries carry a reserved byte; keep it zero as files do.
  if (bits != 24)
    for (int i = 0; i < (1 << bits); ++i) bytes[4 * i + 3] = 0;
  auto dib = AdoptDib(std::move(block));
  EXPECT_FALSE(dib->IsEmpty());
  return dib;
}

struct Picture {
  std::unique_ptr<TDib> Dib;
  TSpanPalette Palette;
  TSpanSource Source;
};

Picture Make(std::int16_t w, std::int16_t h, int bits, std::mt19937& rng) {
  Picture p;
  p.Dib = RandomPicture(w, h, bits, rng);
  EXPECT_TRUE(p.Palette.Make(*p.Dib));
  EXPECT_TRUE(DescribeSource(*p.Dib, p.Palette, p.Source));
  return p;
}

// Runs the plain kernel and the vector kernel on every target into buffers
// with guard bytes on both sides; every byte must agree.
void ExpectSameBytes(TSpan span, const std::string& what) {
  constexpr int Guard = 64;
  const std::size_t size = 3 * static_cast<std::size_t>(span.Count) + 2 * Guard;
  std::vector<std::uint8_t> plain(size, 0xA5);
  span.Out = plain.data() + Guard;
  DrawSpanPlain(span);
  for (std::int64_t target : SpanKernelTargets()) {
    UseSpanKernelTarget(target);
    std::vector<std::uint8_t> vector(size, 0xA5);
    span.Out = vector.data() + Guard;
    DrawSpanVector(span);
    ASSERT_EQ(plain, vector) << what << " on " << SpanKernelTargetName(target);
  }
  UseSpanKernelTarget(0);
}

std::int32_t Any32(std::mt19937& rng) { return static_cast<std::int32_t>(rng()); }

std::int64_t Any64(std::mt19937& rng) { return static_cast<std::int64_t>(std::uint64_t{rng()} << 32 | rng()); }

// Positions: inside the picture with small steps (the usual case), or
// anywhere, or stepping far per pixel. Original: mesh units × 65536 in 32
// bits; precise: source pixels × 2^32 in 64 bits.
TSourceSteps RandomSteps(std::mt19937& rng, TArithmetic arithmetic) {
  TSourceSteps s;
  if (arithmetic == TArithmetic::Precise) {
    switch (rng() % 4) {
      case 0: {
        // Up to a little past the largest picture, a fraction of a pixel per step.
        std::uniform_int_distribution<std::int64_t> inside(-(std::int64_t{1} << 36), std::int64_t{33000} << 32);
        std::uniform_int_distribution<std::int64_t> step(-(std::int64_t{1} << 33), std::int64_t{1} << 33);
        s = {inside(rng), inside(rng), step(rng), step(rng)};
        break;
      }
      case 1:
        // Across the carry between the halves, every step.
        s = {static_cast<std::int64_t>(rng() % 64) << 32 | 0xFFFFFFF0u, Any64(rng) >> 20,
             static_cast<std::int64_t>(1 + rng() % 7), -static_cast<std::int64_t>(rng() % 9)};
        break;
      case 2:
        s = {Any64(rng), Any64(rng), Any64(rng) >> 24, Any64(rng) >> 24};
        break;
      default:
        s = {Any64(rng), Any64(rng), Any64(rng), Any64(rng)};
        break;
    }
    return s;
  }
  switch (rng() % 3) {
    case 0: {
      std::uniform_int_distribution<std::int32_t> inside(-(1 << 27), 1 << 30);
      std::uniform_int_distribution<std::int32_t> step(-(1 << 22), 1 << 22);
      s = {inside(rng), inside(rng), step(rng), step(rng)};
      break;
    }
    case 1:
      s = {Any32(rng), Any32(rng), Any32(rng) >> 8, Any32(rng) >> 8};
      break;
    default:
      s = {Any32(rng), Any32(rng), Any32(rng), Any32(rng)};
      break;
  }
  return s;
}

int RandomCount(std::mt19937& rng) {
  switch (rng() % 3) {
    case 0:
      return 1 + static_cast<int>(rng() % 3);  // 1 to 3 pixels
    case 1:
      return 1 + static_cast<int>(rng() % 40);
    default:
      return 1 + static_cast<int>(rng() % 2000);
  }
}

TEST(SpanKernel, EveryTargetMatchesThePlainKernelOnRandomSpans) {
  std::mt19937 rng(7);
  const int depths[] = {1, 4, 8, 24};
  // Sizes: one pixel, widths that are no multiple of any vector length, and
  // rows too long for the 16-bit offset step.
  const std::pair<std::int16_t, std::int16_t> sizes[] = {{1, 1},   {3, 2},     {17, 5},   {61, 43},
                                                         {333, 7}, {11000, 2}, {32767, 1}};
  std::vector<Picture> pictures;
  for (auto [w, h] : sizes)
    for (int bits : depths) pictures.push_back(Make(w, h, bits, rng));
  const std::int32_t edges[] = {0, 1, 255, 256, 32767, 32768, 32769, 65280, 65535, 65536};
  const int cases = 4000 * Rounds();
  for (int i = 0; i < cases; ++i) {
    const Picture& s = pictures[rng() % pictures.size()];
    const Picture& f = pictures[rng() % pictures.size()];
    TSpan span;
    span.Start = s.Source;
    span.Final = f.Source;
    span.Arithmetic = rng() % 2 ? TArithmetic::Precise : TArithmetic::Original;
    span.FromStart = RandomSteps(rng, span.Arithmetic);
    span.FromFinal = RandomSteps(rng, span.Arithmetic);
    span.Morph = rng() % 4 != 0;
    span.W1 = rng() % 2 ? edges[rng() % std::size(edges)] : static_cast<std::int32_t>(rng() % 65537);
    span.W0 = 65536 - span.W1;
    span.Count = RandomCount(rng);
    ExpectSameBytes(span, "case " + std::to_string(i) + " " + std::string(ArithmeticName(span.Arithmetic)));
    if (HasFatalFailure()) return;
  }
}

TEST(SpanKernel, EveryWeightDissolvesAsThePlainKernel) {
  std::mt19937 rng(8);
  Picture s = Make(37, 19, 24, rng), f = Make(23, 41, 8, rng);
  for (std::int32_t w1 = 0; w1 <= 65536; ++w1) {
    TSpan span;
    span.Arithmetic = TArithmetic::Original;
    span.Start = s.Source;
    span.Final = f.Source;
    span.FromStart = {static_cast<std::int32_t>(rng() % (1u << 30)), static_cast<std::int32_t>(rng() % (1u << 30)),
                      1 << 18, 3 << 16};
    span.FromFinal = {static_cast<std::int32_t>(rng() % (1u << 30)), static_cast<std::int32_t>(rng() % (1u << 30)),
                      -(1 << 19), 1 << 17};
    span.W1 = w1;
    span.W0 = 65536 - w1;
    span.Count = 1 + (w1 % 7);
    ExpectSameBytes(span, "W1 " + std::to_string(w1));
    if (HasFatalFailure()) return;
  }
}

// Whole triangles through the renderer: every target against the plain
// kernel, sources of every depth, meshes reaching far outside the picture,
// and slivers.
struct MeshCase {
  int StartBits, FinalBits;
  std::int16_t Mode;
  std::int16_t W, H;
  int Spread;
};

class RendererKernels : public ::testing::TestWithParam<std::tuple<MeshCase, TArithmetic>> {};

TEST_P(RendererKernels, GiveThePlainKernelsBytes) {
  const auto [c, arithmetic] = GetParam();
  std::mt19937 rng(static_cast<unsigned>(c.W * 31 + c.StartBits));
  MeshBuilder b(6);
  std::uniform_int_distribution<int> coord(-c.Spread, 16383 + c.Spread);
  std::vector<TCtrlPoint*> points;
  for (int i = 0; i < 24; ++i) {
    TCtrlPoint& p = b.Point(0, 0);
    for (std::int16_t f = 0; f < 6; ++f)
      MeshBuilder::Set(p, f, static_cast<std::int16_t>(coord(rng)), static_cast<std::int16_t>(coord(rng)));
    points.push_back(&p);
  }
  // Slivers: a point a unit or two from the line of two others.
  for (int i = 0; i < 4; ++i) {
    TCtrlPoint& p = b.Point(0, 0);
    for (std::int16_t f = 0; f < 6; ++f) {
      const TCtrlPoint& a = points[i]->At(f);
      const TCtrlPoint& z = points[i + 1]->At(f);
      MeshBuilder::Set(p, f, static_cast<std::int16_t>((a.X + z.X) / 2 + i),
                       static_cast<std::int16_t>((a.Y + z.Y) / 2 - i));
    }
    b.Triangle(*points[i], *points[i + 1], p);
  }
  std::uniform_int_distribution<int> pick(0, 23);
  while (b.Mesh->TriangleCount() < 40) {
    const int i = pick(rng), j = pick(rng), k = pick(rng);
    if (i != j && j != k && i != k) b.Triangle(*points[i], *points[j], *points[k]);
  }
  auto start = RandomPicture(45, 31, c.StartBits, rng);
  auto final = RandomPicture(19, 57, c.FinalBits, rng);

  TDib24 plain(c.W, c.H);
  TMorphRenderer r;
  ASSERT_TRUE(r.Begin(*start, *final, plain, *b.Mesh, c.Mode, arithmetic));
  r.UseVectorKernel = false;
  for (std::int16_t f = 0; f < 6; ++f)
    for (int t = 0; t < b.Mesh->TriangleCount(); ++t) r.RenderTriangle(f, b.Mesh->Triangle(t));
  const std::size_t bytes = static_cast<std::size_t>(plain.RowBytes) * c.H;
  for (std::int64_t target : SpanKernelTargets()) {
    UseSpanKernelTarget(target);
    TDib24 vector(c.W, c.H);
    TMorphRenderer rv;
    ASSERT_TRUE(rv.Begin(*start, *final, vector, *b.Mesh, c.Mode, arithmetic));
    for (std::int16_t f = 0; f < 6; ++f)
      for (int t = 0; t < b.Mesh->TriangleCount(); ++t) rv.RenderTriangle(f, b.Mesh->Triangle(t));
    EXPECT_EQ(std::memcmp(plain.Bits, vector.Bits, bytes), 0) << SpanKernelTargetName(target);
  }
  UseSpanKernelTarget(0);
}

INSTANTIATE_TEST_SUITE_P(Depths, RendererKernels,
                         ::testing::Combine(::testing::Values(MeshCase{24, 24, MODE_MORPH, 97, 61, 2000},
                                                              MeshCase{8, 24, MODE_MORPH, 64, 64, 500},
                                                              MeshCase{4, 8, MODE_MORPH, 33, 70, 16000},
                                                              MeshCase{1, 4, MODE_MORPH, 50, 9, 300},
                                                              MeshCase{24, 1, MODE_MORPH, 1, 1, 100},
                                                              MeshCase{8, 8, MODE_WARP, 129, 3, 4000},
                                                              MeshCase{1, 24, MODE_WARP, 71, 33, 0}),
                                            ::testing::Values(TArithmetic::Precise, TArithmetic::Original)));

}  // namespace
}  // namespace quelvane

// The largest and the smallest pictures: a 4096 × 4096 bitmap read from
// memory and rendered as the Start picture and as the output, and pictures
// of one pixel as Start, Final, Background and output.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "platform/ByteSource.h"
#include "render/BatchRenderer.h"
#include "render/FrameGenerator.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BitmapBytes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestNames.h"

namespace quelvane {
namespace {

using test::MeshBuilder;
using test::Solid;
using test::TempDir;

constexpr int Big = 4096;

// Pixel (x, y), stored rows, carries its own coordinates: blue and the low
// half of green x, red and the high half of green y.
TRgb Coordinates(int x, int y) {
  return {static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>((x >> 8) | (y >> 8) << 4),
          static_cast<std::uint8_t>(y & 0xFF)};
}
void Decode(const TRgb& c, int& x, int& y) {
  x = c.Blue | (c.Green & 0x0F) << 8;
  y = c.Red | (c.Green >> 4) << 8;
}

std::string BigBitmap() {
  test::BmpLayout b;
  b.Width = Big;
  b.Height = Big;
  b.Bits = 24;
  b.Rows.resize(std::size_t{3} * Big * Big);
  char* p = b.Rows.data();
  for (int y = 0; y < Big; ++y)
    for (int x = 0; x < Big; ++x, p += 3) std::memcpy(p, &static_cast<const TRgb&>(Coordinates(x, y)), 3);
  return test::MakeBmp(b);
}

// One triangle that covers any picture: (0, 0), twice the width, twice the height.
void Covering(MeshBuilder& b) { b.Triangle(b.Point(0, 0), b.Point(32767, 0), b.Point(0, 32767)); }

TEST(LargePicture, A4096By4096BitmapRendersAsStartAndAsOutput) {
  TMemorySource source(BigBitmap());
  const std::unique_ptr<TDib> start = TBmpFile::LoadDib(source);
  ASSERT_TRUE(start && !start->IsEmpty());
  ASSERT_EQ(start->Width(), Big);
  ASSERT_EQ(start->Height(), Big);
  ASSERT_EQ(start->BitCount(), 24);
  for (int y : {0, 1, 2048, Big - 1})
    for (int x : {0, 1, 3000, Big - 1}) {
      int dx, dy;
      Decode(start->ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)), dx, dy);
      EXPECT_EQ(dx, x);
      EXPECT_EQ(dy, y);
    }

  MeshBuilder b(2);
  b.WholePicture();
  TempDir dir;
  auto warp = [&](TDib24& result) {
    TRunRequest job;
    job.Start = start.get();
    job.Final = start.get();
    job.Mesh = b.Mesh.get();
    job.Kind = MODE_WARP;
    job.Threads = 2;
    job.Output.Dir = dir.Path.string();
    const TBatchResult r = RenderFrames(job, result);
    EXPECT_EQ(r.FramesWritten, 1);
  };
  // Every output pixel takes the source pixel under its top-left corner, or
  // one a little before it: the steps per column and row are truncated to
  // whole units, which on a picture scaled down 12.8 times loses up to one
  // part in 200 (one source pixel at the same size).
  auto expectSources = [](const TDib& result, int* mismatches) {
    const int w = result.Width(), h = result.Height();
    for (int row = 0; row < h; ++row)
      for (int x = 0; x < w; ++x) {
        int sx, sy;
        Decode(result.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(h - 1 - row)), sx, sy);
        const int wantX = x * Big / w, wantTop = row * Big / h, top = Big - 1 - sy;
        if (sx < wantX - 1 - wantX / 128 || sx > wantX || top < wantTop - 1 - wantTop / 128 || top > wantTop)
          ++*mismatches;
      }
  };

  TDib24 small(320, 200);
  warp(small);
  int mismatches = 0;
  expectSources(small, &mismatches);
  EXPECT_EQ(mismatches, 0);

  TDib24 large(Big, Big);
  ASSERT_FALSE(large.IsEmpty());
  warp(large);
  mismatches = 0;
  expectSources(large, &mismatches);
  EXPECT_EQ(mismatches, 0);
  const std::string frame = test::ReadFile(FrameFileName(0, dir.Path.string()));
  ASSERT_EQ(frame.size(), 18 + std::size_t{3} * Big * Big);
  EXPECT_EQ(frame.substr(12, 4), std::string("\x00\x10\x00\x10", 4));
  EXPECT_EQ(std::memcmp(frame.data() + 18, large.Bits, 3 * Big), 0);
  EXPECT_EQ(std::memcmp(frame.data() + frame.size() - 3 * Big, large.Row(Big - 1), 3 * Big), 0);
}

struct TinyCase {
  const char* what;
  std::int16_t StartW, StartH;
  std::int16_t FinalW, FinalH;
  std::int16_t BackgroundW, BackgroundH;  // 0: none
  std::int16_t OutW, OutH;
  bool Triangle;
  std::int16_t Mode, Frame;  // of 3 frames
  TRgb Want;                 // every output pixel
  friend std::ostream& operator<<(std::ostream& out, const TinyCase& c) { return out << c.what; }
};

constexpr TRgb S{200, 100, 50}, S2{1, 2, 3}, F{0, 50, 250}, C{9, 99, 199};

class TinyPicture : public ::testing::TestWithParam<TinyCase> {};

TEST_P(TinyPicture, RendersAsItsRoleSays) {
  const TinyCase c = GetParam();
  // Solid pictures, but the Start picture's top-left pixel differs.
  auto start = Solid(c.StartW, c.StartH, S);
  start->WritePixel(0, static_cast<std::int16_t>(c.StartH - 1), c.StartW * c.StartH > 1 ? S2 : S);
  auto final = Solid(c.FinalW, c.FinalH, F);
  auto background = c.BackgroundW ? Solid(c.BackgroundW, c.BackgroundH, C) : nullptr;
  MeshBuilder b(3);
  if (c.Triangle) Covering(b);
  TempDir dir;
  TDib24 result(c.OutW, c.OutH);
  TRunRequest job;
  job.Start = start.get();
  job.Final = final.get();
  job.Background = background.get();
  job.Mesh = b.Mesh.get();
  job.From = job.To = c.Frame;
  job.Kind = c.Mode;
  job.Threads = 3;
  job.Output.Dir = dir.Path.string();
  ASSERT_EQ(RenderFrames(job, result).FramesWritten, 1);

  const std::string frame = test::ReadFile(FrameFileName(c.Frame, dir.Path.string()));
  ASSERT_EQ(frame.size(), 18 + std::size_t{3} * c.OutW * c.OutH);
  for (std::size_t i = 18; i < frame.size(); i += 3)
    ASSERT_EQ(std::memcmp(frame.data() + i, &c.Want, 3), 0) << "pixel " << (i - 18) / 3;
}

INSTANTIATE_TEST_SUITE_P(
    OnePixel, TinyPicture,
    ::testing::Values(
        TinyCase{"start final and output morphed halfway", 1, 1, 1, 1, 0, 0, 1, 1, true, MODE_MORPH, 1, {100, 75, 150}},
        TinyCase{"start final and output warped", 1, 1, 1, 1, 0, 0, 1, 1, true, MODE_WARP, 1, S},
        TinyCase{"background into output without triangles", 1, 1, 1, 1, 1, 1, 1, 1, false, MODE_MORPH, 0, C},
        TinyCase{"background stretched over 320x200", 1, 1, 1, 1, 1, 1, 320, 200, false, MODE_MORPH, 2, C},
        TinyCase{"background under a covering triangle", 1, 1, 1, 1, 1, 1, 7, 5, true, MODE_WARP, 1, S},
        TinyCase{"start over 320x200", 1, 1, 5, 5, 0, 0, 320, 200, true, MODE_WARP, 1, S},
        TinyCase{"final at the last frame", 40, 30, 1, 1, 0, 0, 64, 48, true, MODE_MORPH, 2, F},
        TinyCase{"output of a 320x200 start", 320, 200, 3, 3, 0, 0, 1, 1, true, MODE_WARP, 1, S2}),
    test::NameByWhat());

}  // namespace
}  // namespace quelvane

/*
 * Draws single triangles with TMorphRenderer and checks the pixels left in the Result picture.
 * Most tests share a fixture holding a mesh of three frames, an 8 × 6 Result and the renderer.
 * They add triangles to the mesh, hand everything to Begin, then call RenderTriangle for a frame
 * and a triangle. A test that swaps the mesh or the Result does so before Begin, which takes both
 * by reference. The last tests leave the hand-made cases and compare whole pictures, pixel by
 * pixel or byte by byte.
 */
#include "render/MorphRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "image/BmpFile.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BitmapBytes.h"

namespace quelvane {
namespace {

using test::CountingDib;
using test::Gradient;
using test::MeshBuilder;
using test::Solid;

// Also what a Result pixel holds until a triangle covers it, so black stands for "not drawn" in
// the tests with white sources.
constexpr TRgb kBlack{};
constexpr TRgb kWhite{255, 255, 255};

// The Result picture as rows of characters, top row first: '.' black,
// '#' anything else.
std::vector<std::string> Grid(const TDib& dib) {
  std::vector<std::string> rows;
  for (int row = 0; row < dib.Height(); ++row) {
    std::string s;
    // ReadPixel counts rows from the bottom, so the row is flipped: in a picture 6 high, row 0
    // reads y = 5.
    for (int x = 0; x < dib.Width(); ++x)
      s += dib.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(dib.Height() - 1 - row)) == kBlack
               ? '.'
               : '#';
    rows.push_back(s);
  }
  return rows;
}

// Top-down access to a picture.
TRgb At(const TDib& dib, int x, int row) {
  return dib.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(dib.Height() - 1 - row));
}

class Renderer : public ::testing::Test {
 protected:
  void Start(const TDib& start, const TDib& final, std::int16_t mode = MODE_MORPH,
             TArithmetic arithmetic = TArithmetic::Precise) {
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(R.Begin(start, final, *Result, *B.Mesh, mode, arithmetic));
  }
  // One triangle over the whole picture at every frame: (0, 0), (16383, 0), (0, 16383).
  void CornerTriangle() { B.Triangle(B.Point(0, 0), B.Point(16383, 0), B.Point(0, 16383)); }
  // Three frames: 0 is all Start, 1 is halfway and 2 is all Final.
  MeshBuilder B{3};
  std::unique_ptr<TDib24> Result = std::make_unique<TDib24>(8, 6);
  TMorphRenderer R;
};

TEST_F(Renderer, MorphWeightsGiveStartAtFrameZeroAndFinalAtTheLastFrame) {
  CornerTriangle();
  auto start = Solid(4, 4, TRgb{10, 20, 30});
  auto final = Solid(4, 4, TRgb{200, 100, 50});
  Start(*start, *final);
  R.RenderTriangle(0, B.Mesh->Triangle(0));
  EXPECT_EQ(At(*Result, 0, 0), (TRgb{10, 20, 30}));
  R.RenderTriangle(2, B.Mesh->Triangle(0));
  EXPECT_EQ(At(*Result, 0, 0), (TRgb{200, 100, 50}));
  // Still 1 after two draws: it marks that the picture changed, not how often.
  EXPECT_EQ(Result->BitsChanged, 1);
}

struct MixCase {
  std::int16_t frames, frame;
  std::uint8_t start, final, expected;
};

class Mix : public Renderer, public ::testing::WithParamInterface<MixCase> {};

// The Final weight T is 65536 × frame / (frames - 1), cut to a whole number, and the weighted sum
// is cut again. For frame 1 of 4, T = 65536 / 3 = 21845 and 255 × 21845 / 65536 = 84.998, giving
// 84. Rounding T up to 21846 would give 85. With a single frame the divisor would be 0, so that
// case must yield the Start colour.
TEST_P(Mix, TruncatesTheWeightedSum) {
  const MixCase& c = GetParam();
  // The mesh is replaced before the triangle is added, because points and triangles belong to the
  // mesh they were made in.
  B = MeshBuilder(c.frames);
  CornerTriangle();
  auto start = Solid(4, 4, TRgb{c.start, c.start, c.start});
  auto final = Solid(4, 4, TRgb{c.final, c.final, c.final});
  Start(*start, *final);
  R.RenderTriangle(c.frame, B.Mesh->Triangle(0));
  EXPECT_EQ(At(*Result, 1, 1).Red, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Weights, Mix,
                         ::testing::Values(MixCase{3, 1, 255, 0, 127},    // T = 32768
                                           MixCase{4, 1, 0, 255, 84},     // T = 21845, not 21846
                                           MixCase{4, 2, 0, 255, 169},    // T = 43690
                                           MixCase{1, 0, 77, 200, 77}));  // one frame: Start colours

TEST_F(Renderer, WarpNeverReadsTheFinalPicture) {
  CornerTriangle();
  auto start = Gradient(8, 6);
  CountingDib final(8, 6);
  Start(*start, final, MODE_WARP);
  R.RenderTriangle(1, B.Mesh->Triangle(0));
  // Covers Begin as well as the drawing, since the counter is not reset between them.
  EXPECT_EQ(final.Reads, 0);
  // With another Final picture the warp comes out the same.
  TDib24 first(8, 6);
  // A copy is needed because the second warp draws into the same Result.
  first.CopyResampled(*Result);
  auto white = Solid(8, 6, kWhite);
  Start(*start, *white, MODE_WARP);
  R.RenderTriangle(1, B.Mesh->Triangle(0));
  EXPECT_EQ(std::memcmp(first.Bits, Result->Bits, static_cast<std::size_t>(first.RowBytes) * 6), 0);
}

// Three separate points in one place, and three points on the line x = y, both span no area: for
// the second, 4000 × 8000 - 8000 × 4000 = 0. Neither may touch a pixel or mark the picture as
// changed.
TEST_F(Renderer, DegenerateTrianglesDrawNothing) {
  TCtrlPoint& a = B.Point(1000, 1000);
  TCtrlPoint& b = B.Point(1000, 1000);
  TCtrlPoint& c = B.Point(1000, 1000);
  TCtrlPoint& d = B.Point(5000, 5000);
  TCtrlPoint& e = B.Point(9000, 9000);
  B.Triangle(a, b, c);
  B.Triangle(a, d, e);  // collinear
  auto white = Solid(8, 6, kWhite);
  Start(*white, *white);
  R.RenderTriangle(0, B.Mesh->Triangle(0));
  R.RenderTriangle(0, B.Mesh->Triangle(1));
  EXPECT_EQ(Grid(*Result), std::vector<std::string>(6, "........"));
  EXPECT_EQ(Result->BitsChanged, 0);
}

TEST_F(Renderer, FullCornerTriangleOn320By200) {
  Result = std::make_unique<TDib24>(320, 200);
  CornerTriangle();
  auto white = Solid(16, 16, kWhite);
  Start(*white, *white);
  R.RenderTriangle(0, B.Mesh->Triangle(0));
  // MinX is the first column of a row's span and MaxX the one after its last. Row 0 is the top: 0
  // to 320 covers all columns there, and 0 to 1 leaves just column 0 in row 199.
  for (int y = 0; y < 200; ++y) {
    EXPECT_EQ(R.Spans->MinX[y], 0) << y;
    EXPECT_GE(R.Spans->MaxX[y], 1) << y;
  }
  EXPECT_EQ(R.Spans->MaxX[0], 320);
  EXPECT_EQ(R.Spans->MaxX[199], 1);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(At(*Result, x, 0), kWhite) << x;
  // The slanting edge moves left by 320 / 200 = 1.6 columns a row, so the last column is already
  // outside in row 1.
  EXPECT_EQ(At(*Result, 319, 1), kBlack);
  EXPECT_EQ(At(*Result, 0, 199), kWhite);
}

// An 8 × 6 Result: 2048 mesh units a column, 2730.67 a row.
TEST_F(Renderer, TrianglesPastTheBordersAreClippedToThePicture) {
  // Above the picture: only the rows 0 .. 5 it covers are drawn.
  TCtrlPoint& a = B.Point(2048, -8000);
  TCtrlPoint& b = B.Point(12288, -8000);
  // 8192 / 2730.67 = 3, so the lowest corner falls in row 3, which is still drawn, at column 2048
  // / 2048 = 1.
  TCtrlPoint& c = B.Point(2048, 8192);
  // Left of the picture: its spans start at column 0.
  TCtrlPoint& d = B.Point(-20000, 0);
  TCtrlPoint& e = B.Point(4096, 0);
  TCtrlPoint& f = B.Point(-20000, 16383);
  B.Triangle(a, b, c);
  B.Triangle(d, e, f);
  auto white = Solid(8, 6, kWhite);
  Start(*white, *white);
  R.RenderTriangle(0, B.Mesh->Triangle(0));
  EXPECT_EQ(Grid(*Result), (std::vector<std::string>{
                               ".###....",
                               ".###....",
                               ".##.....",
                               ".#......",
                               "........",
                               "........",
                           }));
  // A fresh picture, since drawing adds to what is there; Begin must then run again to take the
  // new one.
  Result = std::make_unique<TDib24>(8, 6);
  Start(*white, *white);
  R.RenderTriangle(0, B.Mesh->Triangle(1));
  for (int y = 0; y < 6; ++y) EXPECT_EQ(R.Spans->MinX[y], 0) << y;
  EXPECT_EQ(Grid(*Result)[0], "###.....");
}

// x = 20000 is column 9.8, past the last column 7. The span is clamped to the border column
// instead of becoming empty, and the triangle wholly to the left likewise ends up in column 0.
TEST_F(Renderer, ATriangleRightOfThePictureDrawsItsLastColumn) {
  B.Triangle(B.Point(20000, 0), B.Point(30000, 0), B.Point(20000, 8192));
  B.Triangle(B.Point(-9000, 0), B.Point(-3000, 0), B.Point(-9000, 8192));
  auto white = Solid(8, 6, kWhite);
  Start(*white, *white);
  R.RenderTriangle(0, B.Mesh->Triangle(0));
  EXPECT_EQ(Grid(*Result), (std::vector<std::string>{
                               ".......#",
                               ".......#",
                               ".......#",
                               ".......#",
                               "........",
                               "........",
                           }));
  Result = std::make_unique<TDib24>(8, 6);
  Start(*white, *white);
  R.RenderTriangle(0, B.Mesh->Triangle(1));
  EXPECT_EQ(Grid(*Result)[2], "#.......");
}

TEST_F(Renderer, SourcePositionsOutsideThePictureTakeItsBorderPixels) {
  // At frames 0 and 2 the triangle lies left of and below the Start picture;
  // at frame 1 it covers the Result picture's top-left corner.
  TCtrlPoint& a = B.Point(0, 0);
  TCtrlPoint& b = B.Point(4096, 0);
  TCtrlPoint& c = B.Point(0, 4096);
  // Frame 1 keeps the positions given above. The warp takes its colours from where the triangle
  // lies at frame 0: column -16000 / 2048 = -7.8 and row 20000 / 2730.67 = 7.3, clamped to column
  // 0 and row 5.
  for (std::int16_t f : {0, 2}) {
    MeshBuilder::Set(a, f, -16000, 20000);
    MeshBuilder::Set(b, f, -12000, 20000);
    MeshBuilder::Set(c, f, -16000, 24000);
  }
  B.Triangle(a, b, c);
  auto start = Gradient(8, 6);
  Start(*start, *start, MODE_WARP);
  R.RenderTriangle(1, B.Mesh->Triangle(0));
  EXPECT_EQ(At(*Result, 0, 0), (TRgb{0, 0, 0}));  // column 0 of the bottom stored row
  EXPECT_EQ(At(*Result, 1, 0), (TRgb{0, 0, 0}));
  // The expected colour equals an undrawn pixel's, so this is what shows that the triangle was
  // drawn at all.
  EXPECT_EQ(Result->BitsChanged, 1);
}

TEST_F(Renderer, PalettedSourcesGiveTheirPaletteColours) {
  CornerTriangle();
  test::BmpLayout layout;
  layout.Width = 4;
  layout.Height = 4;
  layout.Bits = 4;
  layout.Table = {0, 0x123456};
  // Every pixel has index 1. Four pixels of 4 bits take 2 bytes, padded to 4, so four rows make 16
  // bytes; at 1 bit a pixel the padded size is the same.
  layout.Rows = std::string(16, '\x11');
  TMemorySource source(test::MakeBmp(layout));
  auto start = TBmpFile::LoadDib(source);
  layout.Bits = 1;
  layout.Table = {0, 0xFEDCBA};
  layout.Rows = std::string(16, '\xFF');
  TMemorySource source1(test::MakeBmp(layout));
  auto final = TBmpFile::LoadDib(source1);
  ASSERT_TRUE(start && final);
  Start(*start, *final);
  R.RenderTriangle(0, B.Mesh->Triangle(0));
  // The table entry is 0xRRGGBB while TRgb lists blue first, hence the reversed bytes.
  EXPECT_EQ(At(*Result, 0, 0), (TRgb{0x56, 0x34, 0x12}));
  R.RenderTriangle(2, B.Mesh->Triangle(0));
  EXPECT_EQ(At(*Result, 0, 0), (TRgb{0xBA, 0xDC, 0xFE}));
}

TEST_F(Renderer, TheLaterTriangleWinsOnASharedEdge) {
  B.WholePicture();
  auto red = Solid(4, 4, TRgb{0, 0, 255});
  auto blue = Solid(4, 4, TRgb{255, 0, 0});
  Start(*red, *red, MODE_WARP);
  R.RenderTriangle(0, B.Mesh->Triangle(0));
  const TRgb first = At(*Result, 7, 0);
  // Begin leaves the Result's pixels alone: the red at (0, 0) must survive the second run.
  ASSERT_TRUE(R.Begin(*blue, *blue, *Result, *B.Mesh, MODE_WARP));
  R.RenderTriangle(0, B.Mesh->Triangle(1));
  // The diagonal from (7, 0) to (0, 5) belongs to both; the later one drew it.
  EXPECT_EQ(first, (TRgb{0, 0, 255}));
  EXPECT_EQ(At(*Result, 7, 0), (TRgb{255, 0, 0}));
  EXPECT_EQ(At(*Result, 0, 5), (TRgb{255, 0, 0}));
  EXPECT_EQ(At(*Result, 0, 0), (TRgb{0, 0, 255}));
}

TEST_F(Renderer, AnUnmovedMeshNearlyCopiesTheStartPictureInTheOriginalArithmetic) {
  Result = std::make_unique<TDib24>(64, 48);
  B.WholePicture();
  auto start = Gradient(64, 48);
  Start(*start, *start, MODE_WARP, TArithmetic::Original);
  R.RenderTriangle(1, B.Mesh->Triangle(0));
  R.RenderTriangle(1, B.Mesh->Triangle(1));
  // Each pixel's top-left corner maps back onto itself, less the truncation
  // of the coefficients: the source pixel is the same one, or the one before
  // it in a direction, never further.
  for (int row = 0; row < 48; ++row)
    for (int x = 0; x < 64; ++x) {
      const TRgb c = At(*Result, x, row);
      // Values up to 63 and 47 fit a byte, so blue and green name the source pixel exactly. Green
      // counts stored rows from the bottom and is flipped to match row.
      const int sx = c.Blue, sy = 47 - c.Green;  // Gradient: (x, stored row)
      EXPECT_TRUE((sx == x || sx == x - 1) && (sy == row || sy == row - 1)) << x << "," << row;
    }
}

// The fast per-depth paths give the same bytes as the pictures' own
// accessors, in both arithmetics.
class FastPath : public ::testing::TestWithParam<std::tuple<std::int16_t, TArithmetic>> {};

TEST_P(FastPath, MatchesTheVirtualAccessorsByteForByte) {
  const auto [mode, arithmetic] = GetParam();
  MeshBuilder b(5);
  b.Random(30, 60, 11);
  test::BmpLayout layout;
  layout.Width = 37;
  layout.Height = 23;
  layout.Bits = 8;
  // The low byte is 7 × i modulo 256, different for each i because 7 is odd, so a wrong palette
  // index shows as a wrong colour.
  for (int i = 0; i < 256; ++i) layout.Table.push_back(static_cast<std::uint32_t>(i * 0x010307));
  for (int y = 0; y < 23; ++y) {
    // 37 one-byte pixels are padded to 40, as BMP rows end on a multiple of four bytes.
    std::string row(40, '\0');
    for (int x = 0; x < 37; ++x) row[x] = static_cast<char>(x * 7 + y * 13);
    layout.Rows += row;
  }
  TMemorySource source(test::MakeBmp(layout));
  auto start8 = TBmpFile::LoadDib(source);
  auto final24 = Gradient(51, 29, 77);
  CountingDib start24(37, 23);
  // Gives the counting picture the same colours as the 8-bit one at the same size, so the two
  // renderers differ only in how they reach the pixels.
  start24.CopyResampled(*start8);

  TDib24 fast(90, 70);
  CountingDib slowOut(90, 70);
  TMorphRenderer rf, rs;
  ASSERT_TRUE(rf.Begin(*start8, *final24, fast, *b.Mesh, mode, arithmetic));
  ASSERT_TRUE(rs.Begin(start24, *final24, slowOut, *b.Mesh, mode, arithmetic));
  // Both renderers must draw in the same order, since later triangles overwrite earlier ones.
  for (std::int16_t f = 0; f < 5; ++f)
    for (int t = 0; t < b.Mesh->TriangleCount(); ++t) {
      rf.RenderTriangle(f, b.Mesh->Triangle(t));
      rs.RenderTriangle(f, b.Mesh->Triangle(t));
    }
  // Makes sure the second renderer really went through the accessors; otherwise the comparison
  // would prove nothing.
  EXPECT_GT(start24.Reads, 0);
  // Equal sizes first, so that the byte comparison stays inside both pictures. It includes the row
  // padding: 90 pixels are 270 bytes, stored as 272.
  ASSERT_EQ(fast.Block().Size, slowOut.Block().Size);
  EXPECT_EQ(std::memcmp(fast.Bits, slowOut.Bits, static_cast<std::size_t>(fast.RowBytes) * 70), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, FastPath,
                         ::testing::Combine(::testing::Values(MODE_MORPH, MODE_WARP),
                                            ::testing::Values(TArithmetic::Precise, TArithmetic::Original)));

}  // namespace
}  // namespace quelvane

/*
 * Draws small meshes onto a 120 by 90 pixel surface and checks single pixels and pixel counts.
 * DrawAt uses a view of 16384 by 16384, the scale of the mesh's own units, so mesh units and
 * pixels agree and expected positions can be read off directly. A newly added point stays selected
 * and is drawn white, so tests that expect its square in red first select NoShape.
 */
#include <gtest/gtest.h>

#include "platform/RasterSurface.h"
#include "tests/project/MeshFixture.h"

namespace quelvane {
namespace {

constexpr TColor kBlack{0, 0, 0};
constexpr TColor kRed{255, 0, 0};
constexpr TColor kGreen{0, 255, 0};
constexpr TColor kWhite{255, 255, 255};
constexpr TColor kBlue{0, 0, 255};

class MeshDrawTest : public test::MeshTest {
 protected:
  // A point whose display position in a 16384 × 16384 view is (x, y).
  TCtrlPoint& At(std::int16_t x, std::int16_t y) { return Add(x, y); }
  void DrawAt(std::int16_t f = 0) { Mesh->Draw(f, Surface, 16384, 16384); }
  int Count(TColor c) const {
    int n = 0;
    for (int y = 0; y < Surface.Height(); ++y)
      for (int x = 0; x < Surface.Width(); ++x) n += Surface.Pixel(x, y) == c;
    return n;
  }
  TRasterSurface Surface{120, 90};
};

TEST_F(MeshDrawTest, AMeshWithoutPointsDrawsNothing) {
  DrawAt(0);
  DrawAt(29);
  EXPECT_EQ(Count(kBlack), 120 * 90);
}

// With point size 3 a point at (50, 40) is the outline of (47, 37) .. (53, 43):
//   x 47..52, y 37..42.
TEST_F(MeshDrawTest, PointSquareCoversSixPixelsASide) {
  At(50, 40);
  Mesh->Select(0, NoShape);
  DrawAt();
  for (int x = 47; x <= 52; ++x) {
    EXPECT_EQ(Surface.Pixel(x, 37), kRed) << x;
    EXPECT_EQ(Surface.Pixel(x, 42), kRed) << x;
  }
  for (int y = 37; y <= 42; ++y) {
    EXPECT_EQ(Surface.Pixel(47, y), kRed) << y;
    EXPECT_EQ(Surface.Pixel(52, y), kRed) << y;
  }
  EXPECT_EQ(Surface.Pixel(53, 40), kBlack);
  EXPECT_EQ(Surface.Pixel(50, 43), kBlack);
  EXPECT_EQ(Surface.Pixel(50, 40), kBlack);
  // Six pixels on each of four sides, less the four corners counted twice: 4 * 6 - 4 = 20.
  EXPECT_EQ(Count(kRed), 20);
}

TEST_F(MeshDrawTest, TheSelectedSquareIsWhiteOverTheRedOnes) {
  At(20, 20);
  At(50, 40);  // selected, being the last added
  DrawAt();
  EXPECT_EQ(Surface.Pixel(47, 37), kWhite);
  EXPECT_EQ(Surface.Pixel(17, 17), kRed);
  EXPECT_EQ(Count(kWhite), 20);
  Mesh->Select(0, NoShape);
  // Wipes the first drawing, so the count below sees only what the second one paints.
  Surface.Clear();
  DrawAt();
  EXPECT_EQ(Count(kWhite), 0);
}

TEST_F(MeshDrawTest, PendingCrossesAreWhiteOnlyForTheSelectedPoint) {
  TCtrlPoint& a = At(20, 20);
  TCtrlPoint& b = At(60, 60);
  Pick(a);
  Pick(b);  // b stays selected from its addition
  DrawAt();
  // Crosses from (X − 3, Y − 3) towards (X + 3, Y + 3), end points left out.
  EXPECT_EQ(Surface.Pixel(18, 18), kRed);
  EXPECT_EQ(Surface.Pixel(22, 18), kRed);
  // (23, 23) is the left-out end of the cross, X + 3, and lies past the square's last pixel, 22,
  // so it stays black.
  EXPECT_EQ(Surface.Pixel(23, 23), kBlack);
  EXPECT_EQ(Surface.Pixel(59, 59), kWhite);
  EXPECT_EQ(Surface.Pixel(61, 59), kWhite);
  EXPECT_EQ(Surface.Pixel(57, 57), kWhite);  // on the square, drawn white too
}

TEST_F(MeshDrawTest, EdgesLieUnderTheSquaresInTheLinePen) {
  TCtrlPoint& a = At(10, 10);
  TCtrlPoint& b = At(100, 10);
  TCtrlPoint& c = At(10, 80);
  Triangle(a, b, c);
  Mesh->Select(0, NoShape);
  DrawAt();
  EXPECT_EQ(Surface.Pixel(50, 10), kGreen);
  EXPECT_EQ(Surface.Pixel(10, 50), kGreen);
  EXPECT_EQ(Surface.Pixel(55, 45), kGreen);  // the diagonal (100, 10) -> (10, 80)
  // The square round (10, 10) spans 7 to 12, so x = 13 is the first edge pixel it leaves visible,
  // and x = 12 is already its red right side.
  EXPECT_EQ(Surface.Pixel(13, 10), kGreen);
  EXPECT_EQ(Surface.Pixel(12, 10), kRed);
  EXPECT_EQ(Surface.Pixel(12, 7), kRed);  // square over the edge
  EXPECT_EQ(Surface.Pixel(7, 10), kRed);
}

TEST_F(MeshDrawTest, ANewLineColourTakesEffectAtTheNextDrawing) {
  TCtrlPoint& a = At(10, 10);
  TCtrlPoint& b = At(100, 10);
  TCtrlPoint& c = At(10, 80);
  Triangle(a, b, c);
  Mesh->SetLineColor(kBlue);
  DrawAt();
  EXPECT_EQ(Surface.Pixel(50, 10), kBlue);
  EXPECT_EQ(Surface.Pixel(12, 7), kRed);
}

TEST_F(MeshDrawTest, ThePenAndBrushSelectedBeforeAreSelectedAfter) {
  TCtrlPoint& a = At(10, 10);
  // A pending point adds its cross to the drawing, so what is selected for squares and for crosses
  // must both be undone.
  Pick(a);
  TPen pen(kBlue);
  TBrush brush(kBlue);
  Surface.SelectObject(&pen);
  Surface.SelectObject(&brush);
  DrawAt();
  EXPECT_EQ(Surface.SelectedPen(), &pen);
  EXPECT_EQ(Surface.SelectedBrush(), &brush);
}

TEST_F(MeshDrawTest, DisplayPositionsFollowTheViewSize) {
  TCtrlPoint& p = Add(8192, 8192);
  Mesh->Select(0, NoShape);
  Mesh->Draw(0, Surface, 101, 61);
  // Draw stores the display position in the point: 8192 * 101 / 16384 = 50.5 and 8192 * 61 / 16384
  // = 30.5, cut to 50 and 30.
  EXPECT_EQ(p.X, 50);
  EXPECT_EQ(p.Y, 30);
  EXPECT_EQ(Surface.Pixel(47, 27), kRed);
}

}  // namespace
}  // namespace quelvane

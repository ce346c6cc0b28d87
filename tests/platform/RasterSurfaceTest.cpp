/*
 * Draws small figures on a TRasterSurface and reads the pixels back. Outlines and lines use the
 * pen last selected, insides the brush last selected, and lines start from a current position that
 * MoveTo and LineTo change. Right and bottom bounds and a line's end point are left out, and
 * whatever falls outside the surface is dropped.
 */
#include "platform/RasterSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quelvane {
namespace {

// Also the colour of a pixel nothing has drawn on, which is why Grid takes it as background.
constexpr TColor kBlack{0, 0, 0};
constexpr TColor kRed{255, 0, 0};

// The surface as rows of '.' (background) and '#' (anything else).
std::vector<std::string> Grid(const TRasterSurface& s) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.Height(); ++y) {
    std::string row;
    for (int x = 0; x < s.Width(); ++x) row += s.Pixel(x, y) == kBlack ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

TEST(RasterSurface, HollowRectangleLeavesOutRightAndBottomEdges) {
  TRasterSurface s(6, 5);
  TPen pen(kRed);
  s.SelectObject(&pen);
  s.SelectObject(&TBrush::Hollow());
  // Columns 1 to 4 and rows 1 to 3 are covered; 5 and 4 are the bounds left out.
  s.Rectangle(1, 1, 5, 4);
  EXPECT_EQ(Grid(s), (std::vector<std::string>{
                         "......",
                         ".####.",
                         ".#..#.",
                         ".####.",
                         "......",
                     }));
  EXPECT_EQ(s.Pixel(1, 1), kRed);
}

TEST(RasterSurface, SolidBrushFillsTheInside) {
  TRasterSurface s(5, 5);
  TPen pen(kRed);
  TBrush brush(TColor{0, 0, 255});
  s.SelectObject(&pen);
  s.SelectObject(&brush);
  // The pen draws columns and rows 0 and 3, the brush fills 1 and 2, and (4,4) lies outside.
  s.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(s.Pixel(1, 1), (TColor{0, 0, 255}));
  EXPECT_EQ(s.Pixel(3, 3), kRed);
  EXPECT_EQ(s.Pixel(4, 4), kBlack);
}

TEST(RasterSurface, LineToLeavesOutItsEndPointAndMovesThere) {
  TRasterSurface s(5, 3);
  TPen pen(kRed);
  s.SelectObject(&pen);
  s.MoveTo(0, 1);
  s.LineTo(4, 1);
  EXPECT_EQ(Grid(s), (std::vector<std::string>{".....", "####.", "....."}));
  EXPECT_EQ(s.CurrentPosition(), (TPoint{4, 1}));
}

TEST(RasterSurface, DrawingOutsideTheSurfaceIsClipped) {
  TRasterSurface s(3, 3);
  TPen pen(kRed);
  s.SelectObject(&pen);
  s.SelectObject(&TBrush::Hollow());
  // The outline runs from -2 to 1 both ways, so only its right edge in column 1 and its bottom
  // edge in row 1 are visible. The hollow brush leaves (0,0) black, and the line then fills row 2.
  s.Rectangle(-2, -2, 2, 2);
  s.MoveTo(-5, 2);
  s.LineTo(10, 2);
  EXPECT_EQ(Grid(s), (std::vector<std::string>{".#.", "##.", "###"}));
}

TEST(RasterSurface, SelectObjectReturnsWhatItReplaces) {
  TRasterSurface s(1, 1);
  TPen a(kRed), b(TColor{1, 2, 3});
  const TPen* original = s.SelectObject(&a);
  EXPECT_EQ(s.SelectObject(&b), &a);
  EXPECT_EQ(s.SelectObject(original), &b);
  EXPECT_EQ(s.SelectedPen(), original);
  const TBrush* brush = s.SelectObject(&TBrush::Hollow());
  // A new surface starts with a filling brush, so an outline alone needs Hollow selected first.
  EXPECT_FALSE(brush->IsHollow);
  EXPECT_EQ(s.SelectObject(brush), &TBrush::Hollow());
}

}  // namespace
}  // namespace quelvane

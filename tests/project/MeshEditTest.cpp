/*
 * Exercises mesh editing the way mouse presses drive it: a frame and a hit rectangle in mesh units
 * go to AddOrPick, PickOrMove or MoveSelected, and the tests then look at slots, positions,
 * selection, pending points, triangles and repaint requests. A point keeps its address while its
 * slot may change, so the tests identify points by reference. The owner records repaint requests
 * as text, and that list is cleared after the set-up where only the step under test should count.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/project/MeshFixture.h"

namespace quelvane {
namespace {

using test::MeshTest;

TEST(HitRect, ConvertsTheWidenedCursorToMeshUnits) {
  TMorphMesh::PointSize = 3;
  const TRect16 hit = HitRect(100, 50, 400, 200);
  // The cursor is widened by PointSize and scaled by 16384 over the view size, with fractions
  // dropped: the left edge is (100 - 3) * 16384 / 400 = 3973.12, giving 3973, and the bottom is
  // (50 + 3) * 16384 / 200 = 4341.76, giving 4341.
  EXPECT_EQ(hit, (TRect16{3973, 3850, 4218, 4341}));
  // A view without width can't be scaled by division; the answer is an empty rectangle instead.
  EXPECT_EQ(HitRect(0, 0, 0, 100), TRect16{});
}

TEST_F(MeshTest, RightPressOnEmptySpaceAddsAPointInEveryFrame) {
  Mesh->AddOrPick(5, HitRect(100, 50, 400, 200));
  ASSERT_EQ(Mesh->PointCount(), 1);
  const TCtrlPoint& p = Mesh->Point(0);
  for (std::int16_t f = 0; f < 30; ++f) {
    EXPECT_EQ(p.At(f).X, 4095) << f;  // (3973 + 4218) / 2, not 4096
    EXPECT_EQ(p.At(f).Y, 4095) << f;
  }
  EXPECT_EQ(&Mesh->Selected(), &p);
}

// AddPoint is the right press on empty space without the hit rectangle: the
// same slot, positions, selection, pending triangle and repaints.
TEST(AddPoint, DoesWhatARightPressOnEmptySpaceDoes) {
  const TRect16 hit{3000, 4000, 3010, 4010};  // centre (3005, 4005)
  struct Run {
    // Declared in the order they depend on one another: Build is given the address of Owner, and
    // Mesh refers into Build.
    test::RecordingOwner Owner;
    test::MeshBuilder Build{6, &Owner};
    TMorphMesh& Mesh = *Build.Mesh;
    Run() {
      // Two triangles, a third point picked for the next one, and the point
      // in slot 0 deleted so that the new point reuses a freed block.
      TCtrlPoint& gone = Build.Point(9000, 9000);
      TCtrlPoint& a = Build.Point(100, 100);
      TCtrlPoint& b = Build.Point(200, 100);
      TCtrlPoint& c = Build.Point(100, 200);
      Build.Triangle(a, b, c);
      Mesh.Select(0, gone);
      // The last point, c, moves into slot 0, which leaves a in slot 1, b in slot 2 and slot 3 for
      // the new point.
      Mesh.DeleteSelected();
      Mesh.AddOrPick(2, TRect16{200, 100, 201, 101});  // picks b
      Mesh.Select(2, a);
      Owner.Calls.clear();
    }
  } pressed, added;
  pressed.Mesh.AddOrPick(2, hit);
  ASSERT_NE(added.Mesh.AddPoint(3005, 4005), nullptr);
  EXPECT_EQ(added.Owner.Calls, pressed.Owner.Calls);
  EXPECT_EQ(added.Mesh.Serialize(), pressed.Mesh.Serialize());
  EXPECT_EQ(added.Mesh.SlotOf(&added.Mesh.Selected()), 3);
  EXPECT_EQ(pressed.Mesh.SlotOf(&pressed.Mesh.Selected()), 3);
  EXPECT_EQ(added.Mesh.DirtyRect(), pressed.Mesh.DirtyRect());
  EXPECT_EQ(added.Mesh.PendingCount(), 1);
  EXPECT_EQ(pressed.Mesh.PendingCount(), 1);
  EXPECT_EQ(added.Mesh.Pending(0), &added.Mesh.Point(2));
}

TEST_F(MeshTest, HitTestIncludesTheLeftEdgeAndExcludesTheRight) {
  TCtrlPoint& p = Add(100, 100);
  EXPECT_EQ(Mesh->FindPoint(0, TRect16{100, 90, 110, 110}), &p);
  EXPECT_EQ(Mesh->FindPoint(0, TRect16{90, 90, 100, 110}), nullptr);
  EXPECT_EQ(Mesh->FindPoint(0, TRect16{90, 100, 110, 110}), &p);
  EXPECT_EQ(Mesh->FindPoint(0, TRect16{90, 90, 110, 100}), nullptr);
}

TEST_F(MeshTest, TheLowerSlotWinsWhenTwoPointsAreUnderTheCursor) {
  TCtrlPoint& a = Add(100, 100);
  TCtrlPoint& b = Add(300, 300);
  SetAt(b, 0, 102, 102);
  EXPECT_EQ(Mesh->FindPoint(0, TRect16{95, 95, 110, 110}), &a);
}

TEST_F(MeshTest, PendingPointsMakeATriangleInPickOrder) {
  TCtrlPoint& a = Add(0, 0);
  TCtrlPoint& b = Add(100, 0);
  TCtrlPoint& c = Add(0, 100);
  TCtrlPoint& d = Add(100, 100);
  Pick(a);
  Pick(b);
  Pick(a);  // a second pick takes it out again
  ASSERT_EQ(Mesh->PendingCount(), 1);
  EXPECT_EQ(Mesh->Pending(0), &b);
  Pick(c);
  Pick(d);
  ASSERT_EQ(Mesh->TriangleCount(), 1);
  EXPECT_EQ(Mesh->Triangle(0).A, &b);
  EXPECT_EQ(Mesh->Triangle(0).B, &c);
  EXPECT_EQ(Mesh->Triangle(0).C, &d);
  EXPECT_EQ(Mesh->PendingCount(), 0);
}

TEST_F(MeshTest, TheSameThreePointsInAnotherOrderMakeNoSecondTriangle) {
  TCtrlPoint& a = Add(0, 0);
  TCtrlPoint& b = Add(100, 0);
  TCtrlPoint& c = Add(0, 100);
  Triangle(a, b, c);
  Triangle(a, c, b);
  EXPECT_EQ(Mesh->TriangleCount(), 1);
  EXPECT_EQ(Mesh->PendingCount(), 0);
}

TEST_F(MeshTest, FullTablesRefuseSilently) {
  Make(1);
  // x runs from 0 to 14940, so the press at 16000 further down meets no point and really tries to
  // add one.
  for (int i = 0; i < 250; ++i) Add(static_cast<std::int16_t>(i * 60), 5);
  const std::string full = Mesh->Serialize();
  Owner.Calls.clear();
  EXPECT_EQ(Mesh->AddPoint(16000, 16000), nullptr);
  Mesh->AddOrPick(0, TRect16{16000, 16000, 16010, 16010});  // a right press on empty space
  EXPECT_EQ(Mesh->PointCount(), 250);
  EXPECT_EQ(Mesh->Serialize(), full);
  EXPECT_EQ(&Mesh->Selected(), &Mesh->Point(249));
  EXPECT_TRUE(Owner.Calls.empty());
  // Each triangle is (i, j, j + 1) with i < j, so no two share the same three points and none is
  // dropped as a repeat; i = 0 to 3 give 986 and i = 4 the last 14.
  int made = 0;
  for (int i = 0; i < 250 && made < 1000; ++i)
    for (int j = i + 1; j + 1 < 250 && made < 1000; ++j, ++made)
      Mesh->MakeTriangle(&Mesh->Point(i), &Mesh->Point(j), &Mesh->Point(j + 1));
  ASSERT_EQ(Mesh->TriangleCount(), 1000);
  // These three slots are not neighbours, so the set is new: it is refused because the table is
  // full, and the pending picks are emptied all the same.
  Triangle(Mesh->Point(200), Mesh->Point(210), Mesh->Point(220));
  EXPECT_EQ(Mesh->TriangleCount(), 1000);
  EXPECT_EQ(Mesh->PendingCount(), 0);
}

TEST_F(MeshTest, LeftPressOnEmptySpaceMovesTheSelectedPointAtThatFrameOnly) {
  TCtrlPoint& p = Add(100, 100);
  Mesh->PickOrMove(29, TRect16{500, 600, 510, 610});
  EXPECT_EQ(p.At(29).X, 505);
  EXPECT_EQ(p.At(29).Y, 605);
  EXPECT_EQ(p.At(0).X, 100);
  EXPECT_EQ(p.At(28).X, 100);
  EXPECT_EQ(&Mesh->Selected(), &p);
}

TEST_F(MeshTest, LeftPressOnAPointSelectsItWithoutMovingIt) {
  TCtrlPoint& a = Add(100, 100);
  Add(300, 300);
  Mesh->PickOrMove(0, TRect16{95, 95, 110, 110});
  EXPECT_EQ(&Mesh->Selected(), &a);
  EXPECT_EQ(a.At(0).X, 100);
}

TEST_F(MeshTest, DragRepaintsThePointAndItsTrianglesBeforeAndAfter) {
  TCtrlPoint& a = Add(10, 10);
  TCtrlPoint& b = Add(50, 10);
  TCtrlPoint& c = Add(10, 50);
  Triangle(a, b, c);
  Mesh->PickOrMove(0, TRect16{5, 5, 15, 15});
  EXPECT_EQ(Mesh->DirtyRect(), (TRect16{10, 10, 51, 51}));
  Owner.Calls.clear();
  Mesh->MoveSelected(0, TRect16{95, 95, 105, 105});
  // Two boxes round the triangle, with right and bottom exclusive: the old one reaches x = 50, the
  // new one, after a moves to (100, 100), reaches 100.
  EXPECT_EQ(Owner.Calls, (std::vector<std::string>{"rect 0 (10,10,51,51)", "rect 0 (10,10,101,101)"}));
  Mesh->Select(0, NoShape);
  Owner.Calls.clear();
  Mesh->MoveSelected(0, TRect16{0, 0, 1, 1});
  EXPECT_TRUE(Owner.Calls.empty());
}

TEST_F(MeshTest, DeleteRemovesTrianglesFirstThenThePoint) {
  TCtrlPoint& a = Add(0, 0);
  TCtrlPoint& b = Add(100, 0);
  TCtrlPoint& c = Add(0, 100);
  TCtrlPoint& d = Add(100, 100);
  Triangle(a, b, c);
  Triangle(b, c, d);
  Mesh->Select(0, b);
  // While b still has triangles, a delete takes only those and keeps b selected; the next call
  // removes the point itself.
  Mesh->DeleteSelected();
  EXPECT_EQ(Mesh->TriangleCount(), 0);
  EXPECT_EQ(Mesh->PointCount(), 4);
  EXPECT_EQ(&Mesh->Selected(), &b);
  Mesh->DeleteSelected();
  EXPECT_EQ(Mesh->PointCount(), 3);
  EXPECT_EQ(&Mesh->Selected(), &NoShape);
  Mesh->DeleteSelected();  // nothing selected: nothing happens
  EXPECT_EQ(Mesh->PointCount(), 3);
}

TEST_F(MeshTest, DeletingSlotZeroMovesTheLastPointThereAndFreesItsBlock) {
  TCtrlPoint& a = Add(1, 1);
  Add(2, 2);
  TCtrlPoint& c = Add(3, 3);
  Mesh->Select(0, a);
  Mesh->DeleteSelected();
  ASSERT_EQ(Mesh->PointCount(), 2);
  // Only the slot changes: c keeps its address, so references to it stay valid.
  EXPECT_EQ(&Mesh->Point(0), &c);
  TCtrlPoint& again = Add(4, 4);  // reuses the freed block
  EXPECT_EQ(&again, &a);
}

TEST_F(MeshTest, DeleteMovesTheLastTriangleIntoTheFreedPlace) {
  TCtrlPoint& a = Add(0, 0);
  TCtrlPoint& b = Add(100, 0);
  TCtrlPoint& c = Add(0, 100);
  TCtrlPoint& d = Add(100, 100);
  TCtrlPoint& e = Add(200, 200);
  Triangle(a, b, c);
  Triangle(b, c, d);
  Triangle(c, d, e);
  Mesh->Select(0, a);
  Mesh->DeleteSelected();
  ASSERT_EQ(Mesh->TriangleCount(), 2);
  // The third triangle (c, d, e) takes place 0, left by (a, b, c), while (b, c, d) stays at 1.
  EXPECT_EQ(Mesh->Triangle(0).A, &c);
  EXPECT_EQ(Mesh->Triangle(1).A, &b);
}

TEST_F(MeshTest, DeletingAPendingPointTakesItOutOfThePendingTriangle) {
  TCtrlPoint& a = Add(0, 0);
  TCtrlPoint& b = Add(100, 0);
  TCtrlPoint& c = Add(0, 100);
  TCtrlPoint& d = Add(100, 100);
  Pick(a);
  Pick(b);
  Mesh->Select(0, a);
  Mesh->DeleteSelected();
  ASSERT_EQ(Mesh->PendingCount(), 1);
  EXPECT_EQ(Mesh->Pending(0), &b);
  Pick(c);
  Pick(d);
  ASSERT_EQ(Mesh->TriangleCount(), 1);
  EXPECT_EQ(Mesh->Triangle(0).A, &b);
}

// Both coordinates run from x0 in frame `from` to x1 in frame `to`; `between` lists the values for
// the frames strictly inside, and is empty when there are none.
struct InterpolationCase {
  std::int16_t from, to, x0, x1;
  std::vector<std::int16_t> between;
  friend void PrintTo(const InterpolationCase& c, std::ostream* os) {
    *os << c.x0 << "@" << c.from << " -> " << c.x1 << "@" << c.to;
  }
};

class Interpolation : public MeshTest, public ::testing::WithParamInterface<InterpolationCase> {};

TEST_P(Interpolation, FillsTheFramesBetweenWithTruncatedFloatSteps) {
  const InterpolationCase& c = GetParam();
  TCtrlPoint& p = Add(7, 7);
  SetAt(p, c.from, c.x0, c.x0);
  SetAt(p, c.to, c.x1, c.x1);
  Owner.Calls.clear();
  Mesh->Interpolate(c.from, c.to);
  for (std::size_t i = 0; i < c.between.size(); ++i) {
    EXPECT_EQ(p.At(static_cast<std::int16_t>(c.from + 1 + i)).X, c.between[i]) << i;
    EXPECT_EQ(p.At(static_cast<std::int16_t>(c.from + 1 + i)).Y, c.between[i]) << i;
  }
  EXPECT_EQ(p.At(c.from).X, c.x0);
  EXPECT_EQ(p.At(c.to).X, c.x1);
  // Frames outside the range keep the 7 the point was added with; frame 0 has no frame before it
  // to check.
  if (c.from > 0) {
    EXPECT_EQ(p.At(c.from - 1).X, 7);
  }
  EXPECT_EQ(p.At(c.to + 1).X, 7);
  EXPECT_EQ(Owner.Calls.back(), "frames " + std::to_string(c.from) + ".." + std::to_string(c.to));
}

// With 130 over 6 frames the exact value in frame 3 is 65. As a float the step lies slightly below
// 130 / 6, so three steps come to 64.999998 and truncate to 64; rounding that product to float
// first would give 65.
INSTANTIATE_TEST_SUITE_P(Cases, Interpolation,
                         ::testing::Values(InterpolationCase{0, 4, 100, 200, {125, 150, 175}},
                                           InterpolationCase{0, 4, 200, 100, {175, 150, 125}},
                                           InterpolationCase{0, 3, 0, 10, {3, 6}},
                                           InterpolationCase{0, 6, 0, 130, {21, 43, 64, 86, 108}},
                                           InterpolationCase{2, 5, 9000, -9000, {3000, -3000}},
                                           InterpolationCase{4, 4, 50, 50, {}}, InterpolationCase{4, 5, 50, 90, {}}));

}  // namespace
}  // namespace quelvane

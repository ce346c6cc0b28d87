// What the editing entries ask the owner to repaint: which shapes, and where
// they are at every frame, so that each view repaints its own frame's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/project/MeshFixture.h"

namespace quelvane {
namespace {

class MeshRepaint : public test::MeshTest {
 protected:
  // Three frames; a and b move from frame to frame, c stays.
  void SetUp() override {
    Make(3);
    A = &Add(10, 10);
    SetAt(*A, 1, 20, 20);
    SetAt(*A, 2, 30, 30);
    B = &Add(100, 100);
    SetAt(*B, 1, 110, 110);
    SetAt(*B, 2, 120, 120);
    C = &Add(10, 100);
    Owner.Calls.clear();
  }

  // The record of a repaint of a shape with these bounds at frames 0, 1, 2.
  static std::string Shape(const std::vector<TRect16>& bounds) {
    std::string call = "shape 0..3";
    for (const TRect16& r : bounds) call += " " + test::RecordingOwner::Text(r);
    return call;
  }
  static std::string PointAt(std::int16_t x0, std::int16_t x1, std::int16_t x2, std::int16_t y0, std::int16_t y1,
                             std::int16_t y2) {
    return Shape({Dot(x0, y0), Dot(x1, y1), Dot(x2, y2)});
  }
  static TRect16 Dot(std::int16_t x, std::int16_t y) {
    return {x, y, static_cast<std::int16_t>(x + 1), static_cast<std::int16_t>(y + 1)};
  }
  std::string APlace() const { return PointAt(10, 20, 30, 10, 20, 30); }
  std::string BPlace() const { return PointAt(100, 110, 120, 100, 110, 120); }
  std::string CPlace() const { return PointAt(10, 10, 10, 100, 100, 100); }
  // The triangle a, b, c at each frame.
  std::string TrianglePlace() const {
    return Shape({TRect16{10, 10, 101, 101}, TRect16{10, 20, 111, 111}, TRect16{10, 30, 121, 121}});
  }
  void PickAt(std::int16_t f, const TCtrlPoint& p) {
    const TCtrlPoint& at = p.At(f);
    Mesh->AddOrPick(f, Dot(at.X, at.Y));
  }

  TCtrlPoint* A = nullptr;
  TCtrlPoint* B = nullptr;
  TCtrlPoint* C = nullptr;
};

TEST_F(MeshRepaint, SelectRepaintsTheOldSelectionThenTheNewOne) {
  Mesh->Select(1, *A);
  EXPECT_EQ(Owner.Calls, (std::vector<std::string>{CPlace(), APlace()}));
}

TEST_F(MeshRepaint, SelectingNothingRepaintsTheOldSelectionOnly) {
  Mesh->Select(0, NoShape);
  const TRect16 none{};
  EXPECT_EQ(Owner.Calls, (std::vector<std::string>{CPlace(), Shape({none, none, none})}));
}

// The triangles around the selected point, at the frame it was picked in.
TEST_F(MeshRepaint, TheDirtyRectangleIsTakenAtTheFrameOfTheSelection) {
  Mesh->MakeTriangle(A, B, C);
  Mesh->Select(1, *A);
  EXPECT_EQ(Mesh->DirtyRect(), (TRect16{10, 20, 111, 111}));
  Mesh->Select(2, *B);
  EXPECT_EQ(Mesh->DirtyRect(), (TRect16{10, 30, 121, 121}));
  Mesh->Select(2, *Mesh->FindPoint(0, Dot(10, 100)));
  Owner.Calls.clear();
  Mesh->MoveSelected(2, TRect16{40, 40, 42, 42});
  EXPECT_EQ(Owner.Calls, (std::vector<std::string>{"rect 2 (10,30,121,121)", "rect 2 (10,30,121,121)"}));
}

TEST_F(MeshRepaint, PickingAPointOnEmptySpaceAddsItAndRepaintsBothSelections) {
  Mesh->AddOrPick(1, TRect16{500, 600, 510, 610});
  EXPECT_EQ(Owner.Calls, (std::vector<std::string>{CPlace(), PointAt(505, 505, 505, 605, 605, 605)}));
}

// A right press on a point at frame 2 finds it where it is at frame 2; each
// pick repaints the point, the third the new triangle as well.
TEST_F(MeshRepaint, PickingPointsRepaintsThemAndTheTriangleTheyMake) {
  PickAt(2, *A);
  PickAt(2, *B);
  PickAt(2, *A);  // taken out again
  PickAt(2, *A);
  PickAt(2, *C);
  EXPECT_EQ(Owner.Calls, (std::vector<std::string>{APlace(), BPlace(), APlace(), APlace(), CPlace(),
                                                   Shape({
                                                       TRect16{10, 10, 101, 101},
                                                       TRect16{10, 20, 111, 111},
                                                       TRect16{10, 30, 121, 121},
                                                   })}));
  EXPECT_EQ(Mesh->TriangleCount(), 1);
}

TEST_F(MeshRepaint, ATriangleThatExistsIsNotRepaintedAgain) {
  Mesh->MakeTriangle(A, B, C);
  EXPECT_EQ(Owner.Calls, std::vector<std::string>{TrianglePlace()});
  Mesh->MakeTriangle(C, A, B);
  EXPECT_EQ(Owner.Calls.size(), 1u);
}

// Delete takes the selected point's triangles first, each repainted, and
// the point itself only when it has none left.
TEST_F(MeshRepaint, DeleteRepaintsEachTriangleItTakesThenThePoint) {
  TCtrlPoint& d = Add(200, 200);
  Mesh->MakeTriangle(A, B, C);
  Mesh->MakeTriangle(B, C, &d);
  Mesh->MakeTriangle(A, C, &d);
  Mesh->Select(0, *B);
  Owner.Calls.clear();
  Mesh->DeleteSelected();
  const std::string bcd = Shape({TRect16{10, 100, 201, 201}, TRect16{10, 100, 201, 201}, TRect16{10, 100, 201, 201}});
  EXPECT_EQ(Owner.Calls, (std::vector<std::string>{TrianglePlace(), bcd}));
  EXPECT_EQ(Mesh->TriangleCount(), 1);
  Owner.Calls.clear();
  Mesh->DeleteSelected();
  EXPECT_EQ(Owner.Calls, std::vector<std::string>{BPlace()});
  EXPECT_EQ(Mesh->PointCount(), 3);
}

}  // namespace
}  // namespace quelvane

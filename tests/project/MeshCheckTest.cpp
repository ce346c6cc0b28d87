// Check mesh and Add border points on hand-made projects.
#include "project/MeshCheck.h"

#include <gtest/gtest.h>

#include "project/BorderPoints.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane {
namespace {

using test::MeshBuilder;

// One triangle over 6 frames whose third corner C moves as `moves` say: a
// list of (frame, x, y), each holding from that frame on.
struct TCheckCase {
  const char* Name;
  std::vector<std::array<int, 3>> Moves;
  std::string Expected;
};

TEST(MeshCheckTest, FindsTheFirstTurnoverOfEachTriangle) {
  // A = (0, 0), B = (1000, 0), C starts at (500, 1000).
  const TCheckCase cases[] = {
      {"still", {}, "No triangle turns over"},
      {"flips between frames 3 and 4", {{4, 500, -1000}}, "Triangle 0 turns over between frames 3 and 4"},
      {"becomes collinear in frame 2", {{2, 700, 0}}, "Triangle 0 turns over between frames 1 and 2"},
      {"flips back later, reported once",
       {{2, 500, -10}, {4, 500, 10}, {5, 500, -10}},
       "Triangle 0 turns over between frames 1 and 2"},
      {"flat in frame 0, its own order is taken from frame 1",
       {{0, 2000, 0}, {1, 500, -1000}},
       "No triangle turns over"},
      {"flat in frame 0, then turning",
       {{0, 2000, 0}, {1, 500, -1000}, {3, 500, 1000}},
       "Triangle 0 turns over between frames 2 and 3"},
      {"flat in every frame", {{0, 2000, 0}}, "Triangle 0 is flat in every frame"},
  };
  for (const TCheckCase& c : cases) {
    MeshBuilder b(6);
    TCtrlPoint& pa = b.Point(0, 0);
    TCtrlPoint& pb = b.Point(1000, 0);
    TCtrlPoint& pc = b.Point(500, 1000);
    for (const auto& [frame, x, y] : c.Moves)
      for (int f = frame; f < 6; ++f)
        MeshBuilder::Set(pc, static_cast<std::int16_t>(f), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    b.Triangle(pa, pb, pc);
    EXPECT_EQ(TurnoversText(FindTurnovers(*b.Mesh)), c.Expected) << c.Name;
  }
}

TEST(MeshCheckTest, ListsEveryTriangleThatTurnsInTriangleOrder) {
  // Two triangles on each side of the edge (0,0)-(1000,0); the point above
  // the edge crosses it between frames 14 and 15, turning the triangle it
  // belongs to; the one below turns in the last frame only.
  MeshBuilder b(30);
  TCtrlPoint& a = b.Point(0, 0);
  TCtrlPoint& c = b.Point(1000, 0);
  TCtrlPoint& up = b.Point(500, 800);
  TCtrlPoint& down = b.Point(500, -800);
  for (int f = 15; f < 30; ++f) MeshBuilder::Set(up, static_cast<std::int16_t>(f), 500, -200);
  MeshBuilder::Set(down, 29, 500, 50);
  b.Triangle(a, down, c);  // its clockwise order in mesh units is kept as it is
  b.Triangle(a, c, up);
  b.Triangle(a, c, b.Point(500, 2000));
  const auto found = FindTurnovers(*b.Mesh);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(TurnoversText(found),
            "Triangle 0 turns over between frames 28 and 29\nTriangle 1 turns over between frames 14 and 15");
}

TEST(BorderPointsTest, AddsTheMissingCornersAndMidpointsStillInEveryFrame) {
  MeshBuilder b(5);
  b.Point(0, 0);                          // already there: skipped
  TCtrlPoint& moving = b.Point(8192, 0);  // there in frame 0 only: not counted
  MeshBuilder::Set(moving, 4, 100, 100);
  const TBorderResult r = AddBorderPoints(*b.Mesh);
  ASSERT_TRUE(r.Done) << r.Reason;
  EXPECT_EQ(r.Added, 7);
  ASSERT_EQ(b.Mesh->PointCount(), 9);
  std::vector<std::pair<int, int>> added;
  for (int i = 2; i < 9; ++i) {
    const TCtrlPoint& p = b.Mesh->Point(i);
    for (std::int16_t f = 1; f < 5; ++f) EXPECT_TRUE(p.At(f).X == p.At(0).X && p.At(f).Y == p.At(0).Y);
    added.emplace_back(p.At(0).X, p.At(0).Y);
  }
  const std::vector<std::pair<int, int>> expected = {{8192, 0},     {16384, 0}, {16384, 8192}, {16384, 16384},
                                                     {8192, 16384}, {0, 16384}, {0, 8192}};
  EXPECT_EQ(added, expected);
  // A second time there is nothing to add.
  const TBorderResult again = AddBorderPoints(*b.Mesh);
  EXPECT_TRUE(again.Done);
  EXPECT_EQ(again.Added, 0);
  EXPECT_EQ(b.Mesh->PointCount(), 9);
}

TEST(BorderPointsTest, AddsNoneWhenTheyWouldNotFit) {
  MeshBuilder b(2);
  for (int i = 0; i < TMorphMesh::MaxPoints - 3; ++i) b.Point(static_cast<std::int16_t>(100 + i), 100);
  const std::string before = b.Mesh->Serialize();
  const TBorderResult r = AddBorderPoints(*b.Mesh);
  EXPECT_FALSE(r.Done);
  EXPECT_EQ(r.Reason, "The border points would take the project past 250 points (it has 247 and needs 8 more)");
  EXPECT_EQ(b.Mesh->Serialize(), before);
}

TEST(ReplaceTrianglesTest, RefusesTrianglesThatBreakTheProjectsRules) {
  struct TCase {
    std::vector<std::array<int, 3>> Corners;
    const char* Reason;
  };
  const TCase cases[] = {
      {{{0, 1, 3}}, "triangle 0 refers to point 3, but the project has 3"},
      {{{0, 1, 2}, {0, 0, 2}}, "triangle 1 repeats a point"},
      {{{0, 1, 2}, {2, 0, 1}}, "triangle 1 has the same points as an earlier one"},
      {std::vector<std::array<int, 3>>(1001, {0, 1, 2}), "1001 triangles are more than 1000"},
  };
  for (const TCase& c : cases) {
    MeshBuilder b(3);
    TCtrlPoint& p = b.Point(0, 0);
    TCtrlPoint& q = b.Point(100, 0);
    TCtrlPoint& s = b.Point(0, 100);
    b.Triangle(p, s, q);
    const std::string before = b.Mesh->Serialize();
    std::string why;
    EXPECT_FALSE(b.Mesh->ReplaceTriangles(c.Corners, &why));
    EXPECT_EQ(why, c.Reason);
    EXPECT_EQ(b.Mesh->Serialize(), before);
  }
}

}  // namespace
}  // namespace quelvane

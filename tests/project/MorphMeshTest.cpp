/*
 * Checks a mesh's starting state, frame limits, shape bounds, display scaling and triangle walk.
 * Tests that don't call Make work on the fixture's 30-frame mesh, so frame 29 is its last.
 */
#include <gtest/gtest.h>

#include "tests/project/MeshFixture.h"

namespace quelvane {
namespace {

using test::MeshTest;

TEST_F(MeshTest, NewProjectIsEmptyAndResetsThePointSize) {
  // PointSize is static, so it is changed before Make to show that creating a mesh sets it back.
  TMorphMesh::PointSize = 9;
  Make(12);
  EXPECT_EQ(Mesh->FrameCount(), 12);
  EXPECT_EQ(Mesh->PointCount(), 0);
  EXPECT_EQ(Mesh->TriangleCount(), 0);
  EXPECT_EQ(Mesh->PendingCount(), 0);
  EXPECT_EQ(&Mesh->Selected(), &NoShape);
  EXPECT_EQ(TMorphMesh::PointSize, 3);
}

TEST(MorphMesh, FrameCountMustLieBetweenOneAndFortyTwo) {
  for (std::int16_t n : {1, 30, 42}) EXPECT_NE(TMorphMesh::Create(nullptr, n), nullptr) << n;
  for (std::int16_t n : {-1, 0, 43, 30000}) EXPECT_EQ(TMorphMesh::Create(nullptr, n), nullptr) << n;
}

TEST_F(MeshTest, BoundsOfPointsTrianglesAndNoShape) {
  TCtrlPoint& a = Add(10, 50);
  TCtrlPoint& b = Add(40, 20);
  TCtrlPoint& c = Add(30, 70);
  SetAt(a, 4, 100, 200);
  EXPECT_EQ(a.Bounds(4), (TRect16{100, 200, 101, 201}));
  Triangle(a, b, c);
  ASSERT_EQ(Mesh->TriangleCount(), 1);
  // Right and bottom lie one past the largest coordinates, 40 + 1 and 70 + 1; moving a at frame 4
  // leaves frame 0 alone.
  EXPECT_EQ(Mesh->Triangle(0).Bounds(0), (TRect16{10, 20, 41, 71}));
  for (std::int16_t f : {0, 7, 29}) EXPECT_EQ(NoShape.Bounds(f), TRect16{});
}

TEST_F(MeshTest, UpdateDisplayScalesWithAnArithmeticShift) {
  TCtrlPoint& p = Add(8192, 0);
  SetAt(p, 0, 8192, -1);
  // 8192 maps to half the width, and 150.5 drops to 150. The shift rounds down below zero too, so
  // -1 stays -1 where a division would give 0.
  TMorphMesh::UpdateDisplay(p, 0, 301, 301);
  EXPECT_EQ(p.X, 150);
  EXPECT_EQ(p.Y, -1);
  TMorphMesh::UpdateDisplay(p, 0, 600, 1);
  EXPECT_EQ(p.X, 300);
}

TEST_F(MeshTest, TriangleWalkVisitsTrianglesInOrder) {
  EXPECT_EQ(Mesh->FirstTriangle(), nullptr);
  TCtrlPoint& a = Add(0, 0);
  TCtrlPoint& b = Add(100, 0);
  TCtrlPoint& c = Add(0, 100);
  TCtrlPoint& d = Add(100, 100);
  Triangle(a, b, c);
  Triangle(b, c, d);
  EXPECT_EQ(Mesh->FirstTriangle(), &Mesh->Triangle(0));
  EXPECT_EQ(Mesh->NextTriangle(), &Mesh->Triangle(1));
  EXPECT_EQ(Mesh->NextTriangle(), nullptr);
  // The walk keeps its place in the mesh itself, so two walks over one mesh would disturb each
  // other.
  EXPECT_EQ(Mesh->TriangleCursor, 2);
}

}  // namespace
}  // namespace quelvane

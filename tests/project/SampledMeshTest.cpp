/*
 * Checks how a point's position is interpolated between keyframes, and the three-frame mesh that
 * holds a project's first frame, one sampled moment and its last frame. PositionAt is tested alone
 * first, on exact keys, halves and extreme coordinates. The sampled mesh is then compared with its
 * source point by point and triangle by triangle, which relies on both keeping the same slots.
 */
#include "project/SampledMesh.h"

#include <gtest/gtest.h>

#include "tests/support/MeshBuilder.h"

namespace quelvane {
namespace {

using test::MeshBuilder;

// At is a fraction of the whole run, numerator then denominator, not a frame number: {1, 2} over
// three keyframes is the middle one.
struct PositionCase {
  const char* Name;
  std::vector<std::int16_t> Keys;  // x at every frame
  TMeshTime At;
  std::int16_t X;
};

class PositionAtTime : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionAtTime, LiesOnTheLineBetweenTheKeyframesAround) {
  const PositionCase& c = GetParam();
  MeshBuilder b(static_cast<std::int16_t>(c.Keys.size()));
  TCtrlPoint& p = b.Point(0, 0);
  for (std::size_t f = 0; f < c.Keys.size(); ++f) MeshBuilder::Set(p, static_cast<std::int16_t>(f), c.Keys[f], 0);
  EXPECT_EQ(PositionAt(p, b.Mesh->FrameCount(), c.At).X, c.X);
}

// Halves go towards positive infinity, not away from zero, so 1.5 and -1.5 end up 2 and -1 and not
// 2 and -2.
TEST(PositionAtTime, RoundsHalvesUpwardsOnBothAxes) {
  MeshBuilder b(2);
  TCtrlPoint& p = b.Point(0, 0);
  MeshBuilder::Set(p, 0, 0, 0);
  MeshBuilder::Set(p, 1, 3, -3);
  const TCtrlPoint at = PositionAt(p, 2, {1, 2});
  EXPECT_EQ(at.X, 2);   // 1.5
  EXPECT_EQ(at.Y, -1);  // −1.5
}

// The fraction times the number of steps (frames less one) gives the step and the place in it. {3,
// 4} over three keyframes is 1.5 steps, halfway from 100 to -100, hence 0; {5, 12} over two is
// 1.25 of 3, hence 1. The whole-range cases span 65535, more than 16 bits can hold signed, and the
// large denominator takes the product past 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionAtTime,
    ::testing::Values(PositionCase{"OneFrameStaysPut", {123}, {1, 2}, 123},
                      PositionCase{"TimeZeroIsTheFirstFrame", {10, 20, 30}, {0, 5}, 10},
                      PositionCase{"TimeOneIsTheLastFrame", {10, 20, 30}, {5, 5}, 30},
                      PositionCase{"AWholeKeyframeIsExact", {0, 100, -100}, {1, 2}, 100},
                      PositionCase{"HalfTheFirstStep", {0, 100, -100}, {1, 4}, 50},
                      PositionCase{"BackwardsInTheSecondStep", {0, 100, -100}, {3, 4}, 0},
                      PositionCase{"AHalfRoundsUp", {0, 3}, {1, 2}, 2},
                      PositionCase{"AHalfRoundsUpGoingDown", {3, 0}, {1, 2}, 2},
                      PositionCase{"ANegativeHalfRoundsUp", {0, -3}, {1, 2}, -1},
                      PositionCase{"BelowAHalfRoundsDown", {0, 3}, {5, 12}, 1},
                      PositionCase{"TheWholeRangeDoesNotWrap", {-32768, 32767}, {1, 2}, 0},
                      PositionCase{"JustBeforeTheEndOfTheWholeRange", {-32768, 32767}, {(1 << 30) - 1, 1 << 30}, 32767},
                      PositionCase{"OutputFramesBetweenKeyframes", {0, 90, 90, 0}, {4, 9}, 90},
                      PositionCase{"AFifthFrameOfThreeKeyframes", {0, 100, 200}, {1, 5}, 40}),
    [](const auto& test_info) { return std::string(test_info.param.Name); });

TEST(SampledMesh, HoldsTheFirstAndLastFramesAndTheTrianglesInTheProjectsOrder) {
  MeshBuilder b(5);
  b.Random(12, 15, 7);
  // Deleting a point swaps slots: the triangles' points must be found by slot.
  b.Mesh->Select(0, b.Mesh->Point(3));
  b.Mesh->DeleteSelected();
  b.Mesh->Select(0, NoShape);
  auto sampled = TSampledMesh::Create(*b.Mesh);
  ASSERT_TRUE(sampled);
  const TMorphMesh& s = sampled->Mesh();
  ASSERT_EQ(s.FrameCount(), 3);
  // Equal counts are asserted first because the loops below index both meshes with the same
  // numbers.
  ASSERT_EQ(s.PointCount(), b.Mesh->PointCount());
  ASSERT_EQ(s.TriangleCount(), b.Mesh->TriangleCount());
  for (int i = 0; i < s.PointCount(); ++i) {
    EXPECT_EQ(s.Point(i).At(TSampledMesh::FirstFrame).X, b.Mesh->Point(i).At(0).X);
    EXPECT_EQ(s.Point(i).At(TSampledMesh::LastFrame).Y, b.Mesh->Point(i).At(4).Y);
  }
  // The two meshes own separate points, so vertices are compared by slot and not by address.
  for (int t = 0; t < s.TriangleCount(); ++t)
    for (int v = 0; v < 3; ++v)
      EXPECT_EQ(s.SlotOf(s.Triangle(t).Vertex(v)), b.Mesh->SlotOf(b.Mesh->Triangle(t).Vertex(v)));
  EXPECT_EQ(&s.Selected(), &NoShape);
}

TEST(SampledMesh, SamplingAWholeFrameCopiesThatFrame) {
  MeshBuilder b(5);
  b.Random(20, 10, 3);
  auto sampled = TSampledMesh::Create(*b.Mesh);
  ASSERT_TRUE(sampled);
  for (std::int16_t f = 0; f < 5; ++f) {
    // Five frames make four steps, so f / 4 lands exactly on keyframe f. Each call overwrites the
    // sampled frame of the same mesh, so it is read before the next one.
    sampled->SampleAt({f, 4});
    for (int i = 0; i < b.Mesh->PointCount(); ++i) {
      const TCtrlPoint& at = sampled->Mesh().Point(i).At(TSampledMesh::SampledFrame);
      EXPECT_EQ(at.X, b.Mesh->Point(i).At(f).X) << "frame " << f << " point " << i;
      EXPECT_EQ(at.Y, b.Mesh->Point(i).At(f).Y) << "frame " << f << " point " << i;
    }
  }
}

// A run makes its sampled mesh on a thread of its own while the user works:
// the point size the user set must stay.
TEST(SampledMesh, LeavesThePointSizeAlone) {
  MeshBuilder b(4);
  b.WholePicture();
  // Set only after the builder has made its mesh, since creating a project resets the size to its
  // default.
  TMorphMesh::PointSize = 7;
  auto sampled = TSampledMesh::Create(*b.Mesh);
  ASSERT_TRUE(sampled);
  EXPECT_EQ(TMorphMesh::PointSize, 7);
  // The size is shared by the whole process, so it is put back for the tests that follow.
  TMorphMesh::PointSize = TMorphMesh::DefaultPointSize;
}

}  // namespace
}  // namespace quelvane

// Output frames sampled from the project's frames, drawn by the renderer.
#include "render/Timeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/MorphRenderer.h"
#include "tests/render/RenderFixture.h"

namespace quelvane {
namespace {

using test::Gradient;
using test::MeshBuilder;

// Takes the rows as they lie in memory, with any fill bytes at their ends, so two pictures are
// equal only if those bytes match as well.
std::string Bytes(const TDib24& dib) {
  return std::string(reinterpret_cast<const char*>(dib.Bits), static_cast<std::size_t>(dib.RowBytes) * dib.Height());
}

class Sampled : public ::testing::TestWithParam<std::int16_t> {
 protected:
  void SetUp() override {
    B.Random(40, 60, 11);
    // Moves between every two frames, so a frame sampled in the wrong place shows.
    ASSERT_EQ(B.Mesh->FrameCount(), N);
  }
  // The project's own frame, drawn as the timer-driven generator draws it.
  std::string ProjectFrame(std::int16_t frame) {
    // Each call draws into a new picture with a new renderer, so where the mesh leaves gaps
    // nothing of an earlier frame can show through and upset the comparison.
    TDib24 out(61, 47);
    TMorphRenderer r;
    EXPECT_TRUE(r.Begin(*Start, *Final, out, *B.Mesh, GetParam()));
    for (int t = 0; t < B.Mesh->TriangleCount(); ++t) r.RenderTriangle(frame, B.Mesh->Triangle(t));
    return Bytes(out);
  }
  // Output frame j of the timeline.
  std::string TimedFrame(TTimeline& timeline, int j) {
    TDib24 out(61, 47);
    TMorphRenderer r;
    EXPECT_TRUE(r.Begin(*Start, *Final, out, timeline.Mesh(), GetParam()));
    // Sample has to come before the triangles are drawn. They are always drawn at the fixed
    // DrawnFrame, so j reaches the picture only through what Sample does to the timeline's mesh
    // and through the weight it returns.
    r.Weight = timeline.Sample(j);
    for (int t = 0; t < timeline.Mesh().TriangleCount(); ++t)
      r.RenderTriangle(TTimeline::DrawnFrame, timeline.Mesh().Triangle(t));
    return Bytes(out);
  }
  static constexpr std::int16_t N = 7;
  MeshBuilder B{N};
  std::unique_ptr<TDib24> Start = Gradient(53, 41, 3);
  std::unique_ptr<TDib24> Final = Gradient(29, 67, 200);
};

TEST_P(Sampled, TheProjectsOwnFramesAreTodaysFrames) {
  // A default TTiming names no count, so the timeline takes the mesh's seven frames.
  auto timeline = TTimeline::Create(*B.Mesh, TTiming{});
  ASSERT_TRUE(timeline);
  ASSERT_EQ(timeline->Frames(), N);
  for (std::int16_t j = 0; j < N; ++j) EXPECT_EQ(TimedFrame(*timeline, j), ProjectFrame(j)) << "frame " << j;
}

TEST_P(Sampled, TwiceTheFramesDrawEveryKeyframeOnTheEvenOnes) {
  TTiming timing;
  // Seven keyframes give 13 output frames. Frame 5 lies between keyframes 2 and 3 and is compared
  // with both, while frame 6 must be keyframe 3 exactly.
  timing.Frames = 2 * N - 1;
  auto timeline = TTimeline::Create(*B.Mesh, timing);
  ASSERT_TRUE(timeline);
  for (int j = 0; j < timing.Frames; ++j) {
    const std::string frame = TimedFrame(*timeline, j);
    if (j % 2 == 0) {
      EXPECT_EQ(frame, ProjectFrame(static_cast<std::int16_t>(j / 2))) << "frame " << j;
    } else {
      // Between two keyframes: neither of them.
      EXPECT_NE(frame, ProjectFrame(static_cast<std::int16_t>(j / 2))) << "frame " << j;
      EXPECT_NE(frame, ProjectFrame(static_cast<std::int16_t>(j / 2 + 1))) << "frame " << j;
    }
  }
}

TEST_P(Sampled, ColourTimingLeavesTheShapeAlone) {
  TTiming linear, easedColour;
  linear.Frames = easedColour.Frames = 11;
  easedColour.Colour = TTimingCurve::Of(TCurveKind::EaseIn);
  auto a = TTimeline::Create(*B.Mesh, linear);
  auto b = TTimeline::Create(*B.Mesh, easedColour);
  ASSERT_TRUE(a && b);
  for (int j = 0; j < 11; ++j) {
    // Comparing the flag with an expected value, instead of only asking for equality, also demands
    // that every inner frame of a morph really changes.
    const bool same = TimedFrame(*a, j) == TimedFrame(*b, j);
    // A warp has no dissolve; a morph's differs between its ends.
    const bool expected = GetParam() == MODE_WARP || j == 0 || j == 10;
    EXPECT_EQ(same, expected) << "frame " << j;
  }
}

TEST_P(Sampled, ShapeTimingMovesThePoints) {
  TTiming linear, easedShape;
  linear.Frames = easedShape.Frames = 11;
  easedShape.Shape = TTimingCurve::Of(TCurveKind::EaseInOut);
  auto a = TTimeline::Create(*B.Mesh, linear);
  auto b = TTimeline::Create(*B.Mesh, easedShape);
  ASSERT_TRUE(a && b);
  // Frame 5 of 0 to 10 is the middle, where the curve crosses the straight line.
  EXPECT_EQ(TimedFrame(*a, 5), TimedFrame(*b, 5));  // ½ stays ½
  // At 2 / 10 the eased shape time is 3 × 0.04 − 2 × 0.008 = 0.104 instead of 0.2, so the points
  // have moved only about half as far.
  EXPECT_NE(TimedFrame(*a, 2), TimedFrame(*b, 2));
  EXPECT_EQ(TimedFrame(*a, 10), TimedFrame(*b, 10));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Sampled, ::testing::Values(MODE_MORPH, MODE_WARP),
                         [](const auto& test_info) { return test_info.param == MODE_MORPH ? "Morph" : "Warp"; });

}  // namespace
}  // namespace quelvane

// Runs of the batch renderer with output frames of their own, against the
// timer-driven generator's frames of the project.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "render/BatchRenderer.h"
#include "render/FrameGenerator.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::Gradient;
using test::MeshBuilder;
using test::ReadFile;
using test::TempDir;

// Ignores the timer calls, so a test drives the generator itself by calling WMTimer. Result has
// the same size as the picture in Render, without which the two kinds of frames couldn't be
// compared.
class QuietHost : public TGeneratorHost {
 public:
  TDib* ResultPicture() override { return &Result; }
  void SetTimer(int, int) override {}
  void KillTimer(int) override {}
  void UpdateCaption(std::int16_t, std::int16_t) override {}
  void InvalidateMeshRect(const TRect16&) override {}
  void InvalidateAll() override {}
  void ChangeGenerating(int) override {}
  TDib24 Result{83, 57};
};

// Background decides two things in the fixture: which mesh SetUp builds and whether Request passes
// the Back picture.
struct RunCase {
  const char* Name;
  std::int16_t Kind;
  bool Background;
};

class TimedRun : public ::testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override {
    // Without a background each frame is drawn over the one before, so a
    // mesh that covers the picture keeps the frames apart; with one, a mesh
    // that leaves much of it showing.
    if (GetParam().Background) {
      B.Random(12, 10, 5);
    } else {
      B.Grid(6, 5, 2500, 9);
    }
  }
  // Asks for all the project's frames, 0 to N − 1, in a directory of their own. The request holds
  // plain pointers to the fixture's pictures, so it must not outlive the fixture.
  TRunRequest Request(const std::string& out) const {
    TRunRequest r = MakeRunRequest(Start.get(), Final.get(), GetParam().Background ? Back.get() : nullptr, *B.Mesh, 0,
                                   N - 1, GetParam().Kind);
    r.Output.Dir = Dir / out;
    std::filesystem::create_directories(r.Output.Dir);
    return r;
  }
  // The project's frames as the timer draws them, into "project".
  void Generate() {
    QuietHost host;
    TFrameGenerator g(host);
    ASSERT_TRUE(g.StartGenerating(Request("project")));
    while (g.Running()) g.WMTimer();
  }
  // Takes the request by value, so setting the thread count leaves the caller's request as it was
  // and it can be rendered again.
  TBatchResult Render(TRunRequest r, int threads) const {
    r.Threads = threads;
    TDib24 result(83, 57);
    TBatchHooks hooks;
    hooks.PixelsPerThread = 1;  // bands even in so small a picture
    return RenderFrames(r, result, hooks);
  }
  std::string Frame(const std::string& out, int f) const { return ReadFile(FrameFileName(f, Dir / out)); }

  static constexpr std::int16_t N = 6;
  MeshBuilder B{N};
  // The pictures differ in size from each other and from the 83 × 57 output, so a mixed-up width
  // or height would show.
  std::unique_ptr<TDib24> Start = Gradient(40, 30, 5);
  std::unique_ptr<TDib24> Final = Gradient(70, 20, 200);
  std::unique_ptr<TDib24> Back = Gradient(13, 9, 99);
  TempDir Dir;
};

TEST_P(TimedRun, TheProjectsFramesAskedForAreTheTimersFrames) {
  Generate();
  TRunRequest r = Request("asked");
  r.Timing.Frames = N;  // said outright: the same as leaving it to the project
  ASSERT_EQ(Render(r, 3).FramesWritten, N);
  for (int f = 0; f < N; ++f) ASSERT_EQ(Frame("asked", f), Frame("project", f)) << "frame " << f;
}

TEST_P(TimedRun, TwiceTheFramesMeetTheProjectsFramesOnEveryOtherOne) {
  Generate();
  TRunRequest r = Request("one");
  // With N = 6 this gives 11 frames, 0 to 10. Output frame f lies at f / 2 on the project's scale:
  // frame 4 is keyframe 2, and frame 5 is halfway between keyframes 2 and 3.
  r.Timing.Frames = 2 * N - 1;
  r.To = 2 * N - 2;
  ASSERT_EQ(Render(r, 1).FramesWritten, 2 * N - 1);
  r.Output.Dir = Dir / "many";
  std::filesystem::create_directories(r.Output.Dir);
  ASSERT_EQ(Render(r, 16).FramesWritten, 2 * N - 1);
  for (int f = 0; f < 2 * N - 1; ++f) {
    // Sixteen threads split the picture into other bands than one thread does, and the split must
    // not change a byte.
    ASSERT_EQ(Frame("one", f), Frame("many", f)) << "frame " << f << ", 1 and 16 threads";
    if (f % 2 == 0) {
      EXPECT_EQ(Frame("one", f), Frame("project", f / 2)) << "frame " << f;
    } else {
      // The integer division rounds down, so frame 5 is compared with keyframe 2, the one it has
      // just moved away from.
      EXPECT_NE(Frame("one", f), Frame("project", f / 2)) << "frame " << f;
    }
  }
}

TEST_P(TimedRun, NumbersItsFilesFromTheOffsetAndCurvesChangeOnlyTheInnerFrames) {
  TRunRequest r = Request("linear");
  r.Timing.Frames = 9;
  r.To = 8;
  ASSERT_EQ(Render(r, 2).FramesWritten, 9);
  r.Output.Dir = Dir / "eased";
  std::filesystem::create_directories(r.Output.Dir);
  r.Timing.Shape = TTimingCurve::Of(TCurveKind::EaseInOut);
  r.Timing.Colour = TTimingCurve::Sigmoid(8);
  // Frames 4 to 8 are drawn, five in all, and the offset names their files 104 to 108. It changes
  // the names only: frame 104 is still sampled at 4 / 8.
  r.From = 4;
  r.NumberOffset = 100;
  ASSERT_EQ(Render(r, 2).FramesWritten, 5);
  // A file under the plain number would mean that the offset was not applied.
  EXPECT_FALSE(std::filesystem::exists(FrameFileName(4, r.Output.Dir)));
  // Both curves pass through ½ at ½; past it the frames differ up to the end.
  EXPECT_EQ(Frame("eased", 104), Frame("linear", 4));
  EXPECT_NE(Frame("eased", 106), Frame("linear", 6));
  EXPECT_EQ(Frame("eased", 108), Frame("linear", 8));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TimedRun,
                         ::testing::Values(RunCase{"Morph", MODE_MORPH, false}, RunCase{"Warp", MODE_WARP, false},
                                           RunCase{"MorphOverABackground", MODE_MORPH, true},
                                           RunCase{"WarpOverABackground", MODE_WARP, true}),
                         [](const auto& test_info) { return std::string(test_info.param.Name); });

TEST(TimedRunRequest, IsStartableForTheProjectsFramesOrTwoToAHundredThousand) {
  MeshBuilder b(5);
  auto start = Gradient(4, 4), final = Gradient(4, 4);
  struct Case {
    int Frames, To;
    bool Startable;
  };
  // Zero frames means the mesh's own five, so To may reach 4 but not 5. A count of 1 is refused
  // even with To in range, 100000 is the last count accepted, and To = 300 is one past the end of
  // 300 frames.
  for (const Case& c : {Case{0, 4, true}, Case{0, 5, false}, Case{5, 4, true}, Case{2, 1, true}, Case{1, 0, false},
                        Case{100000, 99999, true}, Case{100001, 5, false}, Case{300, 299, true}, Case{300, 300, false},
                        Case{-1, 2, false}}) {
    TRunRequest r = MakeRunRequest(start.get(), final.get(), nullptr, *b.Mesh, 0, 0, MODE_MORPH);
    r.Timing.Frames = c.Frames;
    r.To = c.To;
    EXPECT_EQ(Startable(r), c.Startable) << c.Frames << " frames to " << c.To;
  }
}

TEST(TimedRunRequest, TheTimerTakesOnlyTheProjectsOwnFrames) {
  MeshBuilder b(5);
  b.WholePicture();
  auto start = Gradient(4, 4), final = Gradient(4, 4);
  QuietHost host;
  TFrameGenerator g(host);
  TRunRequest r = MakeRunRequest(start.get(), final.get(), nullptr, *b.Mesh, 0, 4, MODE_MORPH);
  // No files are written, so the request needs no directory.
  r.Output.Files = false;
  // A colour curve alone is enough for the timer to refuse, even with the frame count left to the
  // project.
  r.Timing.Colour = TTimingCurve::Of(TCurveKind::EaseIn);
  EXPECT_FALSE(g.StartGenerating(r));
  r.Timing = TTiming{};
  r.Timing.Frames = 9;
  EXPECT_FALSE(g.StartGenerating(r));
  // Five is the mesh's own count said outright, so it is accepted. The same generator takes it
  // after two refusals, so a refused start doesn't leave it running.
  r.Timing.Frames = 5;
  EXPECT_TRUE(g.StartGenerating(r));
}

}  // namespace
}  // namespace quelvane

// Frames that can't be written: a disk that fills at any byte of one frame,
// or a frame directory that disappears during a run. The frame is lost with
// no part of its file left, the user is told once per frame, and the run
// goes on with the next frame and ends as it should.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "render/BatchRenderer.h"
#include "render/FrameGenerator.h"
#include "render/TargaFile.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BitmapBytes.h"
#include "tests/support/QuietHost.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WatchedTarga.h"

namespace quelvane {
namespace {

using test::Gradient;
using test::MeshBuilder;
using test::QuietHost;
using test::TempDir;

// A 5 × 3 frame: 18 header bytes and 45 pixel bytes.
constexpr std::int16_t W = 5, H = 3;
constexpr std::size_t FrameBytes = 18 + 3 * W * H;

class WriteFaults : public ::testing::Test {
 protected:
  WriteFaults() { B.Random(6, 6, 9); }

  // Covers all four keyframes of the mesh. Output.Format stays as MakeRunRequest sets it unless a
  // test puts its own writer there.
  TRunRequest Job(const std::string& dir, std::int16_t kind = MODE_MORPH) {
    TRunRequest request = MakeRunRequest(Start.get(), Final.get(), nullptr, *B.Mesh, 0, 3, kind);
    request.Threads = 2;
    request.Output.Dir = dir;
    return request;
  }
  std::vector<std::string> Names(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The frames of a run without faults.
  std::vector<std::string> Reference() {
    const std::string dir = Dir / "reference";
    std::filesystem::create_directories(dir);
    TDib24 result(W, H);
    EXPECT_EQ(RenderFrames(Job(dir), result).FramesWritten, 4);
    std::vector<std::string> frames;
    for (std::int16_t f = 0; f < 4; ++f) frames.push_back(test::ReadFile(FrameFileName(f, dir)));
    return frames;
  }

  TempDir Dir;
  MeshBuilder B{4};
  std::unique_ptr<TDib24> Start = Gradient(12, 9, 1);
  std::unique_ptr<TDib24> Final = Gradient(7, 11, 2);
};

const std::vector<std::string> AllButFrameTwo = {"00000000.tga", "00000001.tga", "00000003.tga"};

TEST_F(WriteFaults, ABatchFrameFailingAtAnyByteIsLostAndTheRunGoesOn) {
  const std::vector<std::string> want = Reference();
  // Each round allows one byte more, from 0 to 62. At 63 the whole frame would fit and nothing
  // would fail.
  for (std::size_t limit = 0; limit < FrameBytes; ++limit) {
    const std::string dir = Dir / ("full-at-" + std::to_string(limit));
    std::filesystem::create_directories(dir);
    test::CollectingSink sink;
    TRunRequest job = Job(dir);
    // The disk is full only while frame 2 is written.
    std::optional<test::FileSizeLimit> full;
    // The callback gets the path before the file is written. It first lifts the old limit and then
    // sets a new one for frame 2 only, so frame 3 is written with no limit again.
    test::WatchedTarga watched([&](const std::string& path) {
      full.reset();
      if (path == FrameFileName(2, dir)) full.emplace(limit);
    });
    job.Output.Format = &watched;
    TDib24 result(W, H);
    const TBatchResult r = RenderFrames(job, result);
    // Lifts the limit if it is still set, so that it can't reach what the test does with files
    // afterwards.
    full.reset();
    EXPECT_EQ(r.FramesWritten, 3) << limit;
    EXPECT_EQ(r.FramesFailed, 1) << limit;
    EXPECT_EQ(sink.Texts, std::vector<std::string>{MsgCantWriteTarga}) << limit;
    ASSERT_EQ(Names(dir), AllButFrameTwo) << limit;
    // The frame after the lost one must match the run without faults, so the failure leaves
    // nothing behind in the renderer.
    EXPECT_EQ(test::ReadFile(FrameFileName(3, dir)), want[3]) << limit;
  }
}

TEST_F(WriteFaults, AGeneratorFrameFailingAtAnyByteIsLostAndTheRunGoesOn) {
  const std::vector<std::string> want = Reference();
  for (std::size_t limit = 0; limit < FrameBytes; ++limit) {
    const std::string dir = Dir / ("full-at-" + std::to_string(limit));
    std::filesystem::create_directories(dir);
    test::CollectingSink sink;
    QuietHost host(W, H);
    TFrameGenerator g(host);
    ASSERT_TRUE(g.StartGenerating(Job(dir)));
    // Each frame is one tick per triangle and one that writes it.
    const int perFrame = B.Mesh->TriangleCount() + 1;
    for (int tick = 0; g.Running(); ++tick) {
      // Declared inside the loop, so the limit ends with the tick that needed it.
      std::optional<test::FileSizeLimit> full;
      // This is the tick that writes frame 2; limiting an earlier one would hit no file.
      if (tick == 3 * perFrame - 1) full.emplace(limit);
      g.WMTimer();
    }
    EXPECT_EQ(host.Generating, 0);
    EXPECT_EQ(sink.Texts, std::vector<std::string>{MsgCantWriteTarga}) << limit;
    ASSERT_EQ(Names(dir), AllButFrameTwo) << limit;
    EXPECT_EQ(test::ReadFile(FrameFileName(3, dir)), want[3]) << limit;
  }
}

TEST_F(WriteFaults, ABatchRunWhoseDirectoryDisappearsReportsEveryLaterFrame) {
  const std::string dir = Dir / "frames";
  std::filesystem::create_directories(dir);
  test::CollectingSink sink;
  test::WatchedTarga watched([&](const std::string& path) {
    // The directory goes just before frame 1 is written, and frame 0's file goes with it.
    if (path == FrameFileName(1, dir)) std::filesystem::remove_all(dir);
  });
  TRunRequest job = Job(dir);
  job.Output.Format = &watched;
  TBatchHooks hooks;
  int progress = 0;
  hooks.Progress = [&](int done, int) { progress = done; };
  TDib24 result(W, H);
  const TBatchResult r = RenderFrames(job, result, hooks);
  EXPECT_TRUE(r.Started);
  // Frame 0 still counts as written, since its write had succeeded before the directory was
  // removed.
  EXPECT_EQ(r.FramesWritten, 1);
  EXPECT_EQ(r.FramesFailed, 3);
  // Progress counts lost frames too, so it reaches the full four.
  EXPECT_EQ(progress, 4);
  EXPECT_EQ(sink.Texts, std::vector<std::string>(3, MsgCantWriteTarga));
  // The writer must report the missing directory and not create it again.
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(WriteFaults, AGeneratorRunWhoseDirectoryDisappearsEndsCleanly) {
  const std::string dir = Dir / "frames";
  std::filesystem::create_directories(dir);
  test::CollectingSink sink;
  QuietHost host(W, H);
  TFrameGenerator g(host);
  ASSERT_TRUE(g.StartGenerating(Job(dir, MODE_WARP)));
  const int perFrame = B.Mesh->TriangleCount() + 1;
  int ticks = 0;
  // The bound on ticks makes a run that never ends fail the test instead of hanging it.
  for (; g.Running() && ticks < 1000; ++ticks) {
    // By this tick frame 0 is complete, with its file written on the tick before, and frame 1 has
    // not begun.
    if (ticks == perFrame) {
      EXPECT_TRUE(std::filesystem::exists(FrameFileName(0, dir)));
      std::filesystem::remove_all(dir);
    }
    g.WMTimer();
  }
  // A lost frame takes as many ticks as a written one: nothing is skipped and nothing is tried
  // again.
  EXPECT_EQ(ticks, 4 * perFrame);
  EXPECT_EQ(host.Generating, 0);
  EXPECT_EQ(sink.Texts, std::vector<std::string>(3, MsgCantWriteTarga));
  EXPECT_FALSE(std::filesystem::exists(dir));
  // The next run, into a directory that is there, writes again.
  std::filesystem::create_directories(dir);
  TRunRequest one = Job(dir, MODE_WARP);
  // One frame from the middle is enough to show that the generator can be started again after the
  // failures.
  one.From = one.To = 1;
  ASSERT_TRUE(g.StartGenerating(one));
  while (g.Running()) g.WMTimer();
  EXPECT_EQ(Names(dir), std::vector<std::string>{"00000001.tga"});
}

}  // namespace
}  // namespace quelvane

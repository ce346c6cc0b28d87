// The batch job on a thread of its own: every frame reaches the window in
// order and as written, the files are the generator's, and a stop ends the
// run after the frame being drawn.
#include "render/BackgroundRender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "platform/ByteSink.h"
#include "render/FrameGenerator.h"
#include "render/TargaFile.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::Gradient;
using test::MeshBuilder;
using test::TempDir;

std::string TargaBytes(const TDib& picture) {
  TMemorySink sink;
  EXPECT_TRUE(TTargaFile::WriteTo(sink, picture));
  return sink.Bytes();
}

// A generator host with only what a run to its end needs.
class PlainHost : public TGeneratorHost {
 public:
  explicit PlainHost(std::unique_ptr<TDib24> result) : Result(std::move(result)) {}
  TDib* ResultPicture() override { return Result.get(); }
  void SetTimer(int, int) override {}
  void KillTimer(int) override {}
  void UpdateCaption(std::int16_t, std::int16_t) override {}
  void InvalidateMeshRect(const TRect16&) override {}
  void InvalidateAll() override {}
  void ChangeGenerating(int) override {}
  std::unique_ptr<TDib24> Result;
};

class BackgroundRenderTest : public ::testing::Test {
 protected:
  static constexpr std::int16_t W = 97, H = 61;
  BackgroundRenderTest() {
    b.Random(12, 9, 5);  // a few triangles that leave pixels uncovered
    std::filesystem::create_directories(dir / "gen");
    std::filesystem::create_directories(dir / "run");
  }

  TRunRequest Job(const TDib* backdrop, std::int16_t kind) const {
    TRunRequest job;
    job.Start = start.get();
    job.Final = final.get();
    job.Background = backdrop;
    job.Mesh = b.Mesh.get();
    job.From = 1;
    job.To = 5;
    job.Kind = kind;
    job.Threads = 3;
    job.Output.Dir = dir / "run";
    return job;
  }

  // Takes frames as a window would until the run says it ended.
  std::vector<std::int16_t> TakeAll(TBackgroundRender& run, std::atomic<bool>& finished, TDib24& shown,
                                    std::vector<std::string>* pictures = nullptr) {
    std::vector<std::int16_t> frames;
    for (;;) {
      const bool ended = finished.load();
      int f = -1;
      if (run.TakeFrame(shown, f)) {
        frames.push_back(static_cast<std::int16_t>(f));
        if (pictures) pictures->push_back(TargaBytes(shown));
      } else if (ended) {
        return frames;
      } else {
        std::this_thread::yield();
      }
    }
  }

  MeshBuilder b{6};
  std::unique_ptr<TDib24> start = Gradient(40, 30, 5);
  std::unique_ptr<TDib24> final = Gradient(70, 20, 200);
  std::unique_ptr<TDib24> background = Gradient(13, 9, 99);
  TempDir dir;
};

// From a picture that is not black, as a Result window left by an earlier run.
TEST_F(BackgroundRenderTest, ShowsEveryFrameAsWrittenAndWritesTheGeneratorsFiles) {
  for (const TDib* bg : {static_cast<const TDib*>(nullptr), static_cast<const TDib*>(background.get())}) {
    for (std::int16_t kind : {MODE_MORPH, MODE_WARP}) {
      PlainHost host(Gradient(W, H, 17));
      TFrameGenerator g(host);
      TRunRequest generated = Job(bg, kind);
      generated.Output.Dir = dir / "gen";
      ASSERT_TRUE(g.StartGenerating(generated));
      while (g.Running()) g.WMTimer();

      TBackgroundRender run;
      std::atomic<bool> finished{false};
      int readyCalls = 0;
      run.FrameReady = [&] { ++readyCalls; };
      run.Finished = [&] { finished = true; };
      ASSERT_TRUE(run.Start(Job(bg, kind), *Gradient(W, H, 17)));
      TDib24 shown(W, H);
      std::vector<std::string> pictures;
      const auto frames = TakeAll(run, finished, shown, &pictures);
      run.Wait();
      EXPECT_EQ(frames, (std::vector<std::int16_t>{1, 2, 3, 4, 5}));
      EXPECT_EQ(readyCalls, 5);
      EXPECT_EQ(run.Outcome().FramesWritten, 5);
      EXPECT_EQ(run.LastFrame(), 5);
      for (std::int16_t f = 1; f <= 5; ++f) {
        const std::string written = test::ReadFile(FrameFileName(f, dir / "run"));
        ASSERT_EQ(written, test::ReadFile(FrameFileName(f, dir / "gen"))) << "frame " << f << " kind " << kind;
        ASSERT_EQ(pictures[f - 1], written) << "frame " << f;
      }
      EXPECT_EQ(TargaBytes(run.Picture()), TargaBytes(*host.Result));  // left as the generator leaves it
    }
  }
}

TEST_F(BackgroundRenderTest, StopEndsTheRunAfterTheFrameBeingDrawn) {
  TBackgroundRender run;
  std::atomic<bool> finished{false};
  run.Finished = [&] { finished = true; };
  ASSERT_TRUE(run.Start(Job(nullptr, MODE_MORPH), TDib24(W, H)));
  TDib24 shown(W, H);
  int f = -1;
  while (!run.TakeFrame(shown, f)) std::this_thread::yield();
  EXPECT_EQ(f, 1);
  run.Stop();
  run.Wait();
  EXPECT_TRUE(finished.load());
  // The frame taken, the one waiting in the slot and the one being drawn at
  // most are written; no other.
  const int written = run.Outcome().FramesWritten;
  EXPECT_GE(written, 1);
  EXPECT_LE(written, 3);
  EXPECT_EQ(run.LastFrame(), 1 + written - 1);
  for (std::int16_t frame = 1; frame <= 5; ++frame)
    EXPECT_EQ(std::filesystem::exists(FrameFileName(frame, dir / "run")), frame < 1 + written) << frame;
  EXPECT_EQ(TargaBytes(run.Picture()), test::ReadFile(FrameFileName(run.LastFrame(), dir / "run")));
}

// Destroyed while the run waits for its window to take a frame: no hang.
TEST_F(BackgroundRenderTest, EndsWhenDestroyedWithAFrameNotTaken) {
  std::atomic<bool> finished{false};
  {
    TBackgroundRender run;
    run.Finished = [&] { finished = true; };
    ASSERT_TRUE(run.Start(Job(nullptr, MODE_MORPH), TDib24(W, H)));
  }
  EXPECT_TRUE(finished.load());
}

TEST_F(BackgroundRenderTest, RefusesAPictureOfAnotherDepthAndASecondStart) {
  TBackgroundRender run;
  EXPECT_FALSE(run.Start(Job(nullptr, MODE_MORPH), TDib(W, H, 8)));
  EXPECT_FALSE(run.Start(Job(nullptr, MODE_MORPH), TDib24()));
  std::atomic<bool> finished{false};
  run.Finished = [&] { finished = true; };
  ASSERT_TRUE(run.Start(Job(nullptr, MODE_MORPH), TDib24(W, H)));
  EXPECT_FALSE(run.Start(Job(nullptr, MODE_MORPH), TDib24(W, H)));
  run.Stop();
  run.Wait();
  EXPECT_TRUE(finished.load());
}

}  // namespace
}  // namespace quelvane

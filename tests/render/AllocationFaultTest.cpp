// Memory running out at each allocation of a render start, or of a whole
// batch run: a start either happens completely or not at all (Generating
// back at 0, and "Not enough memory to start the run" the reason), every
// frame is written or counted as failed, nothing throws and nothing is left
// behind.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "render/BackgroundRender.h"
#include "render/BatchRenderer.h"
#include "render/FrameGenerator.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/AllocationFaults.h"
#include "tests/support/QuietHost.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::AllocationFaults;
using test::FailAllocation;
using test::Gradient;
using test::MeshBuilder;
using test::QuietHost;
using test::QuietSink;

struct Outcome {
  bool Threw = false;
  long Live = 0;
};

// Runs op with allocation n failing; op runs to its end inside.
template <typename Op>
Outcome WithAllocationFailing(long n, Op op) {
  Outcome o;
  {
    FailAllocation fail(n);
    try {
      op();
    } catch (...) {
      o.Threw = true;
    }
  }
  o.Live = AllocationFaults::Live();
  return o;
}

// Each frame file is either missing, with the user told, or the frame.
void ExpectFramesWrittenOrReported(const std::filesystem::path& dir, const std::vector<std::string>& want, int shown,
                                   long n) {
  int missing = 0;
  for (std::size_t f = 0; f < want.size(); ++f) {
    const std::string path = FrameFileName(static_cast<std::int16_t>(f), dir.string());
    if (!std::filesystem::exists(path)) {
      ++missing;
      continue;
    }
    EXPECT_EQ(test::ReadFile(path), want[f]) << "frame " << f << ", allocation " << n;
  }
  EXPECT_EQ(missing, shown) << "allocation " << n;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().extension(), ".tga") << "left behind: " << e.path() << ", allocation " << n;
}

// Whether a run was refused for lack of memory; the reason's text goes, so
// that it does not count as memory the run left behind.
bool TakeNoMemory(TBatchResult& r) {
  const bool noMemory = r.Refusal == MsgNoMemoryForRun;
  std::string().swap(r.Refusal);
  return noMemory;
}

class RenderStart : public ::testing::TestWithParam<bool> {
 protected:
  RenderStart() { B.Random(8, 10, 5); }
  // The three frames a run without faults writes.
  std::vector<std::string> Frames(const TDib* background) {
    QuietHost host(24, 18);
    TFrameGenerator g(host);
    EXPECT_TRUE(g.StartGenerating(Job(background)));
    while (g.Running()) g.WMTimer();
    std::vector<std::string> frames;
    for (std::int16_t f = 0; f < 3; ++f) frames.push_back(test::ReadFile(FrameFileName(f, Dir.Path.string())));
    return frames;
  }

  // The three frames' request; as a batch job, with the bands on threads of
  // their own and the files written on another.
  TRunRequest Job(const TDib* background) const {
    TRunRequest request = MakeRunRequest(Start.get(), Final.get(), background, *B.Mesh, 0, 2, MODE_MORPH);
    request.Threads = 3;
    request.Output.Dir = Dir.Path.string();
    return request;
  }
  static TBatchHooks Bands() {
    TBatchHooks hooks;
    hooks.PixelsPerThread = 1;
    return hooks;
  }

  // A fresh frame directory and message count for the next attempt.
  void Fresh(QuietSink& sink) {
    std::filesystem::remove_all(Dir.Path);
    std::filesystem::create_directories(Dir.Path);
    sink.Shown = 0;
  }
  // A run with allocation n failing threw nothing and kept nothing; if it
  // started, each frame was written as without faults or reported missing.
  void ExpectCleanRun(long n, const Outcome& o, bool started, const std::vector<std::string>& want, int shown) {
    EXPECT_FALSE(o.Threw) << "allocation " << n;
    EXPECT_EQ(o.Live, 0) << "allocation " << n;
    if (started) {
      ExpectFramesWrittenOrReported(Dir.Path, want, shown, n);
    } else {
      EXPECT_TRUE(std::filesystem::is_empty(Dir.Path)) << "allocation " << n;
    }
  }

  MeshBuilder B{3};
  std::unique_ptr<TDib24> Start = Gradient(16, 12, 1);
  std::unique_ptr<TDib24> Final = Gradient(10, 20, 2);
  std::unique_ptr<TDib24> Background = Gradient(9, 7, 3);
  test::TempDir Dir;
};

TEST_P(RenderStart, OfTheGeneratorHappensWholeOrNotAtAll) {
  const TDib* background = GetParam() ? Background.get() : nullptr;
  const std::vector<std::string> want = Frames(background);
  QuietSink sink;
  for (long n = 1;; ++n) {
    Fresh(sink);
    QuietHost host(24, 18);
    TFrameGenerator g(host);
    const TRunRequest request = Job(background);
    bool started = false;
    const Outcome o = WithAllocationFailing(n, [&] {
      started = g.StartGenerating(request);
      while (g.Running()) g.WMTimer();
    });
    ExpectCleanRun(n, o, started, want, sink.Shown);
    EXPECT_EQ(host.Generating, 0) << "allocation " << n;
    EXPECT_EQ(host.Timers, 0) << "allocation " << n;
    if (!AllocationFaults::Injected()) {
      EXPECT_TRUE(started);
      EXPECT_EQ(sink.Shown, 0);
      EXPECT_GT(n, 1);
      break;
    }
  }
}

TEST_P(RenderStart, OfABatchRunWritesOrReportsEveryFrame) {
  const TDib* background = GetParam() ? Background.get() : nullptr;
  const std::vector<std::string> want = Frames(background);
  QuietSink sink;
  for (long n = 1;; ++n) {
    Fresh(sink);
    TDib24 result(24, 18);
    const TRunRequest job = Job(background);
    const TBatchHooks hooks = Bands();
    TBatchResult r;
    bool noMemory = false;
    const Outcome o = WithAllocationFailing(n, [&] {
      r = RenderFrames(job, result, hooks);
      noMemory = TakeNoMemory(r);
    });
    ExpectCleanRun(n, o, r.Started, want, sink.Shown);
    if (r.Started) {
      EXPECT_EQ(r.FramesWritten + r.FramesFailed, 3) << "allocation " << n;
      EXPECT_EQ(r.FramesFailed, sink.Shown) << "allocation " << n;
    } else {
      EXPECT_TRUE(noMemory) << "allocation " << n;
    }
    if (!AllocationFaults::Injected()) {
      EXPECT_EQ(r.FramesWritten, 3);
      EXPECT_GT(n, 1);
      break;
    }
  }
}

TEST_P(RenderStart, OfARunOnAThreadOfItsOwnHappensWholeOrNotAtAll) {
  const TDib* background = GetParam() ? Background.get() : nullptr;
  const std::vector<std::string> want = Frames(background);
  QuietSink sink;
  const TDib24 picture(24, 18);
  TDib24 shown(24, 18);
  for (long n = 1;; ++n) {
    Fresh(sink);
    TRunRequest job = Job(background);
    TBatchHooks hooks = Bands();
    bool started = false, noMemory = false;
    TBatchResult r;
    const Outcome o = WithAllocationFailing(n, [&] {
      TBackgroundRender run;
      std::atomic<bool> finished{false};
      run.Finished = [&finished] { finished = true; };
      started = run.Start(std::move(job), picture, std::move(hooks));  // a copy would be the caller's allocation
      if (!started) return;
      // The window's side: every frame taken until the run has ended.
      for (int f;;) {
        const bool ended = finished.load();
        if (run.TakeFrame(shown, f)) continue;
        if (ended) break;
        std::this_thread::yield();
      }
      run.Wait();
      r = run.Outcome();
      noMemory = TakeNoMemory(r);
    });
    ExpectCleanRun(n, o, started && r.Started, want, sink.Shown);
    if (r.Started) {
      EXPECT_EQ(r.FramesWritten + r.FramesFailed, 3) << "allocation " << n;
      EXPECT_EQ(r.FramesFailed, sink.Shown) << "allocation " << n;
    } else if (started) {
      EXPECT_TRUE(noMemory) << "allocation " << n;
    }
    if (!AllocationFaults::Injected()) {
      EXPECT_TRUE(started);
      EXPECT_EQ(r.FramesWritten, 3);
      EXPECT_GT(n, 1);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Background, RenderStart, ::testing::Bool(),
                         [](const auto& test_info) { return test_info.param ? "With" : "Without"; });

}  // namespace
}  // namespace quelvane

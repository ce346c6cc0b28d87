#include "render/FrameGenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "render/BatchRenderer.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BitmapBytes.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::Gradient;
using test::MeshBuilder;
using test::Solid;
using test::TempDir;

class RecordingHost : public TGeneratorHost {
 public:
  TDib* ResultPicture() override { return Result.get(); }
  void SetTimer(int id, int ms) override { Calls.push_back("timer " + std::to_string(id) + " " + std::to_string(ms)); }
  void KillTimer(int id) override { Calls.push_back("kill " + std::to_string(id)); }
  void UpdateCaption(std::int16_t mode, std::int16_t frame) override {
    Mode = mode;
    Frame = frame;
    Captions.push_back(std::to_string(mode) + ":" + std::to_string(frame + 1));
  }
  void InvalidateMeshRect(const TRect16& rect) override {
    ++MeshRects;
    Rects.push_back(rect);
  }
  void InvalidateAll() override { ++WholeRepaints; }
  void ChangeGenerating(int delta) override { Generating += delta; }

  std::unique_ptr<TDib24> Result = std::make_unique<TDib24>(32, 20);
  std::vector<std::string> Calls, Captions;
  std::vector<TRect16> Rects;
  std::int16_t Mode = MODE_IDLE, Frame = 0;
  int MeshRects = 0, WholeRepaints = 0, Generating = 0;
};

class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    G.OutputDir = Dir.Path.string();
    B.WholePicture();
  }
  bool StartRun(std::int16_t from, std::int16_t to, const TDib* background = nullptr,
                std::int16_t kind = MODE_MORPH) {
    return G.StartGenerating(Start.get(), Final.get(), background, *B.Mesh, from, to, kind);
  }
  // Ticks until the run ends; the number of ticks.
  int RunToEnd() {
    int ticks = 0;
    while (G.Running() && ticks < 100000) {
      G.WMTimer();
      ++ticks;
    }
    return ticks;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Dir.Path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir Dir;
  MeshBuilder B{4};
  std::unique_ptr<TDib24> Start = Gradient(16, 16, 10);
  std::unique_ptr<TDib24> Final = Solid(16, 16, TRgb{200, 200, 200});
  RecordingHost Host;
  TFrameGenerator G{Host};
};

TEST_F(Generator, EachFrameTakesOneTickPerTriangleAndOneToWrite) {
  ASSERT_TRUE(StartRun(0, 3));
  EXPECT_EQ(Host.Generating, 1);
  EXPECT_EQ(Host.Calls, std::vector<std::string>{"timer 13 25"});
  G.WMTimer();
  G.WMTimer();
  EXPECT_TRUE(Files().empty());
  G.WMTimer();  // tick TriangleCount + 1 writes the first frame
  EXPECT_EQ(Files(), std::vector<std::string>{"00000000.tga"});
  EXPECT_EQ(RunToEnd(), 9);
  EXPECT_EQ(Files(), (std::vector<std::string>{"00000000.tga", "00000001.tga", "00000002.tga", "00000003.tga"}));
  EXPECT_EQ(Host.Captions, (std::vector<std::string>{"4:1", "4:2", "4:3", "4:4", "1:4"}));
  EXPECT_EQ(Host.Calls.back(), "kill 13");
  EXPECT_EQ(Host.Generating, 0);
  EXPECT_EQ(Host.MeshRects, 8);
  EXPECT_EQ(G.Frame(), 3);
}

// Each tick repaints the triangle just drawn where it is in the frame being
// generated.
TEST_F(Generator, EachTickRepaintsItsTriangleAtTheFrameBeingMade) {
  TCtrlPoint& b = B.Mesh->Point(1);
  MeshBuilder::Set(b, 1, 9000, 100);
  MeshBuilder::Set(b, 2, 10000, 200);
  ASSERT_TRUE(StartRun(1, 2));
  RunToEnd();
  EXPECT_EQ(Host.Rects, (std::vector<TRect16>{{0, 0, 9001, 16384},
                                              {0, 100, 16384, 16384},
                                              {0, 0, 10001, 16384},
                                              {0, 200, 16384, 16384}}));
}

TEST_F(Generator, OneFrameRunStopsByItselfAndNamesTheFileByFrame) {
  ASSERT_TRUE(StartRun(2, 2, nullptr, MODE_WARP));
  EXPECT_EQ(Host.Captions.front(), "5:3");
  EXPECT_EQ(RunToEnd(), 3);
  EXPECT_EQ(Files(), std::vector<std::string>{"00000002.tga"});
  EXPECT_EQ(G.Mode(), MODE_IDLE);
}

TEST_F(Generator, WithoutTrianglesEveryTickWritesAFrame) {
  MeshBuilder empty(30);
  ASSERT_TRUE(G.StartGenerating(Start.get(), Final.get(), nullptr, *empty.Mesh, 0, 29, MODE_MORPH));
  EXPECT_EQ(RunToEnd(), 30);
  const auto files = Files();
  ASSERT_EQ(files.size(), 30u);
  EXPECT_EQ(files.front(), "00000000.tga");
  EXPECT_EQ(files.back(), "00000029.tga");
}

TEST_F(Generator, RefusedStartsChangeNothing) {
  EXPECT_FALSE(G.StartGenerating(Start.get(), nullptr, nullptr, *B.Mesh, 0, 1, MODE_WARP));
  EXPECT_FALSE(G.StartGenerating(nullptr, Final.get(), nullptr, *B.Mesh, 0, 1, MODE_MORPH));
  EXPECT_FALSE(StartRun(-1, 2));
  EXPECT_FALSE(StartRun(2, 1));
  EXPECT_FALSE(StartRun(0, 4));
  EXPECT_EQ(Host.Generating, 0);
  EXPECT_TRUE(Host.Calls.empty());
  EXPECT_TRUE(Host.Captions.empty());
  ASSERT_TRUE(StartRun(0, 0));
  EXPECT_FALSE(StartRun(0, 0));  // one run at a time
  EXPECT_EQ(Host.Generating, 1);
}

TEST_F(Generator, AStopMidFrameKeepsThePartialFrameAndWritesNoFile) {
  ASSERT_TRUE(StartRun(1, 3));
  G.WMTimer();  // first triangle of frame 1
  G.StopGenerating();
  EXPECT_FALSE(G.Running());
  EXPECT_EQ(Host.Generating, 0);
  EXPECT_EQ(Host.Captions.back(), "1:2");
  EXPECT_TRUE(Files().empty());
  G.WMTimer();  // a late tick does nothing
  EXPECT_TRUE(Files().empty());
  EXPECT_NE(Host.Result->ReadPixel(0, 19), TRgb{});  // top-left drawn
  EXPECT_EQ(Host.Result->ReadPixel(31, 0), TRgb{});  // bottom-right not yet
  // The next start begins afresh.
  ASSERT_TRUE(StartRun(3, 3));
  EXPECT_EQ(RunToEnd(), 3);
  EXPECT_EQ(Files(), std::vector<std::string>{"00000003.tga"});
}

TEST_F(Generator, ABackgroundStartsEveryFrameAndWithoutOneFramesDrawOver) {
  // A triangle covering only the top-left corner.
  MeshBuilder small(3);
  small.Triangle(small.Point(0, 0), small.Point(4096, 0), small.Point(0, 4096));
  auto background = Solid(8, 8, TRgb{1, 2, 3});
  ASSERT_TRUE(G.StartGenerating(Start.get(), Final.get(), background.get(), *small.Mesh, 0, 1, MODE_MORPH));
  EXPECT_EQ(Host.WholeRepaints, 1);
  EXPECT_EQ(Host.Result->ReadPixel(31, 0), (TRgb{1, 2, 3}));
  RunToEnd();
  EXPECT_EQ(Host.WholeRepaints, 2);
  const std::string frame1 = test::ReadFile(Dir / "00000001.tga");
  EXPECT_EQ(frame1.substr(18, 3), "\x01\x02\x03");  // bottom-left: background

  // Without a background, pixels no triangle covers keep the earlier frame.
  Host.Result->WritePixel(31, 0, TRgb{9, 9, 9});
  ASSERT_TRUE(G.StartGenerating(Start.get(), Final.get(), nullptr, *small.Mesh, 0, 0, MODE_MORPH));
  RunToEnd();
  EXPECT_EQ(Host.Result->ReadPixel(31, 0), (TRgb{9, 9, 9}));
}

TEST_F(Generator, ANewOutputSizeIsTakenAtTheNextStart) {
  ASSERT_TRUE(StartRun(0, 0));
  RunToEnd();
  Host.Result = std::make_unique<TDib24>(50, 10);
  ASSERT_TRUE(StartRun(1, 1));
  RunToEnd();
  EXPECT_EQ(std::filesystem::file_size(Dir / "00000001.tga"), 18u + 50 * 10 * 3);
}

TEST_F(Generator, AFrameThatCantBeWrittenIsLostAndTheRunGoesOn) {
  test::CollectingSink sink;
  G.OutputDir = (Dir / "missing");
  ASSERT_TRUE(StartRun(0, 1));
  EXPECT_EQ(RunToEnd(), 6);
  EXPECT_EQ(sink.Texts, (std::vector<std::string>{"Can't write Targa file", "Can't write Targa file"}));
}

// The message box of a failed write runs its own loop; a tick arriving
// there, or a stop, must not break the run.
class ReentrantSink : public TMessageSink {
 public:
  explicit ReentrantSink(TFrameGenerator& g, bool stop) : G(g), Stop(stop) { Previous = SetMessageSink(this); }
  ~ReentrantSink() override { SetMessageSink(Previous); }
  void Show(const std::string&, const std::string&) override {
    ++Shown;
    G.WMTimer();
    if (Stop) G.StopGenerating();
  }
  TFrameGenerator& G;
  bool Stop;
  int Shown = 0;
  TMessageSink* Previous;
};

TEST_F(Generator, TicksAndStopsInsideTheWriteMessageAreSafe) {
  G.OutputDir = (Dir / "missing");
  {
    ReentrantSink sink(G, false);
    ASSERT_TRUE(StartRun(0, 1));
    EXPECT_EQ(RunToEnd(), 6);
    EXPECT_EQ(sink.Shown, 2);
  }
  {
    ReentrantSink sink(G, true);
    ASSERT_TRUE(StartRun(0, 3));
    RunToEnd();
    EXPECT_EQ(sink.Shown, 1);
    EXPECT_EQ(Host.Generating, 0);
    EXPECT_EQ(G.Frame(), 0);
  }
}

// The batch renderer makes the generator's frames, byte for byte, for any
// number of threads.
TEST(BatchRenderer, MatchesTheGeneratorForEveryThreadCount) {
  MeshBuilder b(6);
  b.Random(25, 50, 3);
  auto start = Gradient(40, 30, 5);
  auto final = Gradient(70, 20, 200);
  auto background = Gradient(13, 9, 99);
  TempDir dir;

  for (const TDib* bg : {static_cast<const TDib*>(nullptr), static_cast<const TDib*>(background.get())}) {
    RecordingHost host;
    host.Result = std::make_unique<TDib24>(97, 61);
    TFrameGenerator g(host);
    g.OutputDir = (dir / "gen");
    std::filesystem::create_directories(g.OutputDir);
    ASSERT_TRUE(g.StartGenerating(start.get(), final.get(), bg, *b.Mesh, 1, 5, MODE_MORPH));
    while (g.Running()) g.WMTimer();

    for (int threads : {1, 3, 16}) {
      TDib24 result(97, 61);
      TBatchJob job;
      job.Start = start.get();
      job.Final = final.get();
      job.Background = bg;
      job.Mesh = b.Mesh.get();
      job.From = 1;
      job.To = 5;
      job.Threads = threads;
      job.OutputDir = dir / ("batch" + std::to_string(threads));
      std::filesystem::create_directories(job.OutputDir);
      int progress = 0;
      job.Progress = [&](int done, int total) {
        EXPECT_EQ(total, 5);
        progress = done;
      };
      const TBatchResult r = RenderFrames(job, result);
      EXPECT_TRUE(r.Started);
      EXPECT_EQ(r.FramesWritten, 5);
      EXPECT_EQ(progress, 5);
      for (std::int16_t f = 1; f <= 5; ++f)
        ASSERT_EQ(test::ReadFile(FrameFileName(f, job.OutputDir)), test::ReadFile(FrameFileName(f, g.OutputDir)))
            << "frame " << f << ", " << threads << " threads";
    }
  }
}

TEST(FrameFileName, IsTheZeroPaddedFrameNumber) {
  EXPECT_EQ(FrameFileName(7), "00000007.tga");
  EXPECT_EQ(FrameFileName(29, "out"), "out/00000029.tga");
  EXPECT_EQ(FrameFileName(0, "out/"), "out/00000000.tga");
}

}  // namespace
}  // namespace quelvane

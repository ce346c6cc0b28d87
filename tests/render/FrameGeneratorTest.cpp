#include "render/FrameGenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "render/BatchRenderer.h"
#include "render/DrawingShare.h"
#include "render/TargaFile.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BitmapBytes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WatchedTarga.h"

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

// A morph over frames from .. to of mesh into dir, on one thread.
TRunRequest Job(const TDib& start, const TDib& final, TMorphMesh& mesh, std::int16_t from, std::int16_t to,
                const std::string& dir) {
  TRunRequest request = MakeRunRequest(&start, &final, nullptr, mesh, from, to, MODE_MORPH);
  request.Output.Dir = dir;
  request.Threads = 1;
  return request;
}

class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    OutDir = Dir.Path.string();
    B.WholePicture();
  }
  // A run's request, its frames written to OutDir.
  TRunRequest Request(const TDib* start, const TDib* final, const TDib* background, TMorphMesh& mesh, std::int16_t from,
                      std::int16_t to, std::int16_t kind) const {
    TRunRequest request = MakeRunRequest(start, final, background, mesh, from, to, kind);
    request.Output.Dir = OutDir;
    return request;
  }
  bool StartRun(std::int16_t from, std::int16_t to, const TDib* background = nullptr, std::int16_t kind = MODE_MORPH) {
    return G.StartGenerating(Request(Start.get(), Final.get(), background, *B.Mesh, from, to, kind));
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
  std::string OutDir;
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
  EXPECT_EQ(Host.Rects,
            (std::vector<TRect16>{
                {0, 0, 9001, 16384}, {0, 100, 16384, 16384}, {0, 0, 10001, 16384}, {0, 200, 16384, 16384}}));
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
  ASSERT_TRUE(G.StartGenerating(Request(Start.get(), Final.get(), nullptr, *empty.Mesh, 0, 29, MODE_MORPH)));
  EXPECT_EQ(RunToEnd(), 30);
  const auto files = Files();
  ASSERT_EQ(files.size(), 30u);
  EXPECT_EQ(files.front(), "00000000.tga");
  EXPECT_EQ(files.back(), "00000029.tga");
}

TEST_F(Generator, RefusedStartsChangeNothing) {
  EXPECT_FALSE(G.StartGenerating(Request(Start.get(), nullptr, nullptr, *B.Mesh, 0, 1, MODE_WARP)));
  EXPECT_FALSE(G.StartGenerating(Request(nullptr, Final.get(), nullptr, *B.Mesh, 0, 1, MODE_MORPH)));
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

// Both run paths refuse the same requests, and the batch renderer says why.
TEST_F(Generator, BothPathsRefuseARequestThatCantRunAndSayWhy) {
  struct Case {
    const char* Name;
    void (*Spoil)(TRunRequest&);
    const char* Reason;
  };
  const Case cases[] = {
      {"no Start", [](TRunRequest& r) { r.Start = nullptr; }, "a run needs both a Start and a Final picture"},
      {"no Final", [](TRunRequest& r) { r.Final = nullptr; }, "a run needs both a Start and a Final picture"},
      {"no mesh", [](TRunRequest& r) { r.Mesh = nullptr; }, "a run needs a project"},
      {"idle kind", [](TRunRequest& r) { r.Kind = MODE_IDLE; }, "a run is a morph or a warp"},
      {"backwards", [](TRunRequest& r) { r.From = 2, r.To = 1; },
       "the frame range lies outside the run's frames or runs backwards"},
      {"past the end", [](TRunRequest& r) { r.To = 4; },
       "the frame range lies outside the run's frames or runs backwards"},
  };
  for (const Case& c : cases) {
    TRunRequest request = Request(Start.get(), Final.get(), nullptr, *B.Mesh, 0, 1, MODE_MORPH);
    c.Spoil(request);
    EXPECT_FALSE(G.StartGenerating(request)) << c.Name;
    TDib24 result(8, 8);
    const TBatchResult r = RenderFrames(request, result);
    EXPECT_FALSE(r.Started) << c.Name;
    EXPECT_EQ(r.Refusal, c.Reason) << c.Name;
  }
  EXPECT_EQ(Host.Generating, 0);
  EXPECT_TRUE(Files().empty());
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
  ASSERT_TRUE(G.StartGenerating(Request(Start.get(), Final.get(), background.get(), *small.Mesh, 0, 1, MODE_MORPH)));
  EXPECT_EQ(Host.WholeRepaints, 1);
  EXPECT_EQ(Host.Result->ReadPixel(31, 0), (TRgb{1, 2, 3}));
  RunToEnd();
  EXPECT_EQ(Host.WholeRepaints, 2);
  const std::string frame1 = test::ReadFile(Dir / "00000001.tga");
  EXPECT_EQ(frame1.substr(18, 3), "\x01\x02\x03");  // bottom-left: background

  // Without a background, pixels no triangle covers keep the earlier frame.
  Host.Result->WritePixel(31, 0, TRgb{9, 9, 9});
  ASSERT_TRUE(G.StartGenerating(Request(Start.get(), Final.get(), nullptr, *small.Mesh, 0, 0, MODE_MORPH)));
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
  OutDir = (Dir / "missing");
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
  OutDir = (Dir / "missing");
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

// Inside the write's message box the user stops the run and starts another
// over frames 1 to 3 (into a directory that works): the tick that showed the
// box must leave the new run alone, which then writes all its frames.
class RestartingSink : public TMessageSink {
 public:
  RestartingSink(std::function<void()> restart) : Restart(std::move(restart)) { Previous = SetMessageSink(this); }
  ~RestartingSink() override { SetMessageSink(Previous); }
  void Show(const std::string&, const std::string&) override {
    if (Shown++ == 0) Restart();
  }
  std::function<void()> Restart;
  int Shown = 0;
  TMessageSink* Previous;
};

TEST_F(Generator, ARunRestartedInsideTheWriteMessageWritesAllItsFrames) {
  OutDir = (Dir / "missing");
  RestartingSink sink([&] {
    G.StopGenerating();
    OutDir = Dir.Path.string();
    ASSERT_TRUE(StartRun(1, 3));
  });
  ASSERT_TRUE(StartRun(0, 3));
  RunToEnd();
  EXPECT_EQ(sink.Shown, 1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"00000001.tga", "00000002.tga", "00000003.tga"}));
  EXPECT_EQ(Host.Generating, 0);

  // The same frames as a run of their own.
  TempDir fresh;
  TDib24 result(32, 20);
  const TRunRequest job = Job(*Start, *Final, *B.Mesh, 1, 3, fresh.Path.string());
  ASSERT_EQ(RenderFrames(job, result).FramesWritten, 3);
  for (std::int16_t f = 1; f <= 3; ++f)
    EXPECT_EQ(test::ReadFile(FrameFileName(f, Dir.Path.string())),
              test::ReadFile(FrameFileName(f, fresh.Path.string())))
        << "frame " << f;
}

// A frame that can't be written is reported with its file name, after the
// frames before it and before those after it, and the others are written.
TEST(BatchRenderer, ReportsAFailedFrameInOrderAndWritesTheRest) {
  MeshBuilder b(6);
  b.Random(12, 20, 4);
  auto start = Gradient(40, 30, 5);
  auto final = Gradient(70, 20, 200);
  TempDir dir;
  std::filesystem::create_directories(dir / "00000002.tga");  // a directory can't be replaced by a file
  std::vector<std::string> events;
  class Sink : public TMessageSink {
   public:
    explicit Sink(std::vector<std::string>& e) : Events(e), Previous(SetMessageSink(this)) {}
    ~Sink() override { SetMessageSink(Previous); }
    void Show(const std::string& text, const std::string&) override {
      Events.push_back(std::filesystem::path(MessageSubject()).filename().string() + ": " + text);
    }
    std::vector<std::string>& Events;
    TMessageSink* Previous;
  } sink(events);
  TDib24 result(50, 40);
  TRunRequest job = Job(*start, *final, *b.Mesh, 0, 4, dir.Path.string());
  job.Threads = 4;
  test::WatchedTarga watched(
      [&](const std::string& path) { events.push_back(std::filesystem::path(path).filename()); });
  job.Output.Format = &watched;
  TBatchHooks hooks;
  hooks.Progress = [&](int done, int) { events.push_back(std::to_string(done)); };
  const TBatchResult r = RenderFrames(job, result, hooks);
  EXPECT_EQ(r.FramesWritten, 4);
  EXPECT_EQ(r.FramesFailed, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"00000000.tga", "1", "00000001.tga", "2", "00000002.tga",
                                              "00000002.tga: Can't write Targa file", "3", "00000003.tga", "4",
                                              "00000004.tga", "5"}));
  EXPECT_EQ(std::filesystem::file_size(dir / "00000004.tga"), 18u + 50 * 40 * 3);
}

// A run that gathers its failures shows no message for them, on whichever
// thread the files are written: it keeps the count, the first message and
// why the first failed.
TEST(BatchRenderer, GathersTheFramesItCantWriteInsteadOfShowingThem) {
  MeshBuilder b(6);
  b.Random(12, 20, 4);
  auto start = Gradient(40, 30, 5);
  auto final = Gradient(70, 20, 200);
  for (const int threads : {1, 4}) {
    TempDir dir;
    std::filesystem::create_directories(dir / "00000001.tga");
    std::filesystem::create_directories(dir / "00000003.tga");
    test::CollectingSink sink;
    TDib24 result(50, 40);
    TWriteFailures failures;
    TRunRequest job = Job(*start, *final, *b.Mesh, 0, 4, dir.Path.string());
    job.Threads = threads;
    job.Output.Failures = &failures;
    const TBatchResult r = RenderFrames(job, result);
    EXPECT_EQ(r.FramesWritten, 3);
    EXPECT_EQ(r.FramesFailed, 2);
    EXPECT_TRUE(sink.Texts.empty());
    EXPECT_EQ(failures.Count(), 2);
    EXPECT_EQ(failures.Message(), "Can't write Targa file");
    EXPECT_EQ(failures.FirstReason(), (dir / "00000001.tga") + " is a folder");
    // Without gathering, each is shown as before.
    job.Output.Failures = nullptr;
    RenderFrames(job, result);
    EXPECT_EQ(sink.Texts, (std::vector<std::string>{"Can't write Targa file", "Can't write Targa file"}));
  }
}

// The batch renderer makes the generator's frames, byte for byte, for any
// number of threads.
// An 8-bit picture with a palette of its own.
std::unique_ptr<TDib> Indexed8(std::int16_t w, std::int16_t h, unsigned seed) {
  std::mt19937 rng(seed);
  TDibBlock block = AllocDib(w, h, 8);
  auto* header = new (block.Data.get()) TBitmapInfoHeader{40, w, h, 1, 8, 0, 0, 0, 0, 0, 0};
  auto* bytes = reinterpret_cast<std::uint8_t*>(header) + 40;
  for (std::size_t i = 0; i < block.Size - 40; ++i) bytes[i] = static_cast<std::uint8_t>(rng());
  for (int i = 0; i < 256; ++i) bytes[4 * i + 3] = 0;
  return AdoptDib(std::move(block));
}

TEST(BatchRenderer, MatchesTheGeneratorForEveryThreadCount) {
  // A mesh over most of the picture, and one of a few triangles that leaves
  // much of the background showing.
  MeshBuilder dense(6), sparse(6);
  dense.Random(25, 50, 3);
  sparse.Random(6, 3, 8);
  auto start = Gradient(40, 30, 5);
  auto final = Gradient(70, 20, 200);
  auto background24 = Gradient(13, 9, 99);
  auto background8 = Indexed8(150, 41, 4);
  TempDir dir;

  for (TMorphMesh* mesh : {dense.Mesh.get(), sparse.Mesh.get()})
    for (const TDib* bg : {static_cast<const TDib*>(nullptr), static_cast<const TDib*>(background24.get()),
                           static_cast<const TDib*>(background8.get())}) {
      RecordingHost host;
      host.Result = std::make_unique<TDib24>(97, 61);
      TFrameGenerator g(host);
      TRunRequest generated = MakeRunRequest(start.get(), final.get(), bg, *mesh, 1, 5, MODE_MORPH);
      generated.Output.Dir = dir / "gen";
      std::filesystem::create_directories(generated.Output.Dir);
      ASSERT_TRUE(g.StartGenerating(generated));
      while (g.Running()) g.WMTimer();

      // Fitted to the writer, the frames of one run may be cut into
      // different numbers of bands.
      for (bool fit : {false, true})
        for (int threads : {1, 3, 16}) {
          TDib24 result(97, 61);
          TRunRequest job =
              Job(*start, *final, *mesh, 1, 5, dir / ("batch" + std::to_string(threads) + (fit ? "fit" : "")));
          job.Background = bg;
          job.Threads = threads;
          TBatchHooks hooks;
          hooks.PixelsPerThread = 1;  // bands even in so small a picture
          hooks.FitThreadsToWriter = fit;
          std::filesystem::create_directories(job.Output.Dir);
          int progress = 0;
          hooks.Progress = [&](int done, int total) {
            EXPECT_EQ(total, 5);
            progress = done;
          };
          const TBatchResult r = RenderFrames(job, result, hooks);
          EXPECT_TRUE(r.Started);
          if (fit) {
            EXPECT_GE(r.DrawingThreads, 1);
            EXPECT_LE(r.DrawingThreads, threads == 1 ? 1 : threads - 1);
          } else {
            EXPECT_EQ(r.DrawingThreads, threads == 1 ? 1 : threads - 1);
          }
          EXPECT_EQ(r.FramesWritten, 5);
          EXPECT_EQ(progress, 5);
          for (std::int16_t f = 1; f <= 5; ++f)
            ASSERT_EQ(test::ReadFile(FrameFileName(f, job.Output.Dir)),
                      test::ReadFile(FrameFileName(f, generated.Output.Dir)))
                << "frame " << f << ", " << threads << " threads" << (fit ? ", fitted to the writer" : "");
        }
    }
}

// Just enough threads for the drawing to keep within three quarters of the
// writer's time, one until both times are known, and a single slow frame
// does not swing it.
TEST(DrawingShare, KeepsUpWithTheWriterOnTheFewestThreads) {
  struct Case {
    const char* what;
    int most;
    std::vector<double> drew, wrote;
    int threads;
  };
  const Case cases[] = {
      {"nothing measured yet", 7, {}, {}, 1},
      {"drawing measured, no file written yet", 7, {0.64}, {}, 1},
      {"a file written, no drawing measured yet", 7, {}, {0.45}, 1},
      {"drawing far quicker than writing", 7, {0.1}, {0.45}, 1},
      {"drawing just within three quarters of writing", 7, {0.29}, {0.4}, 1},
      {"drawing a little slower than writing", 7, {0.64}, {0.45}, 2},
      {"drawing much slower: capped", 7, {100}, {1}, 7},
      {"one slow frame among quick ones", 15, {1, 1, 1, 9}, {1}, 4},
      {"one thread is all there is", 1, {10}, {1}, 1},
  };
  for (const Case& c : cases) {
    TDrawingShare share(c.most);
    for (double d : c.drew) share.Drew(d);
    for (double w : c.wrote) share.Wrote(w);
    EXPECT_EQ(share.Threads(), c.threads) << c.what;
  }
}

// Each finished frame is handed over whole and in order while the files are
// written on their own thread; a false answer stops the run after the frame
// it was given, whose file is still written.
TEST(BatchRenderer, HandsOverEachFrameInOrderAndStopsWhenAsked) {
  MeshBuilder b(6);
  b.Random(20, 40, 6);
  auto start = Gradient(40, 30, 5);
  auto final = Gradient(70, 20, 200);
  TempDir dir;
  TDib24 result(80, 50);
  TRunRequest job = Job(*start, *final, *b.Mesh, 0, 5, dir.Path.string());
  job.Threads = 4;
  TBatchHooks hooks;
  hooks.PixelsPerThread = 1;
  std::vector<std::string> handed;
  hooks.FrameDone = [&](const TDib24& frame) {
    std::string bytes;
    for (int y = 0; y < frame.Height(); ++y)
      bytes.append(reinterpret_cast<const char*>(frame.Row(y)), 3 * static_cast<std::size_t>(frame.Width()));
    handed.push_back(bytes);
    return handed.size() < 3;
  };
  const TBatchResult r = RenderFrames(job, result, hooks);
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.FramesWritten, 3);
  ASSERT_EQ(handed.size(), 3u);
  for (std::int16_t f = 0; f < 3; ++f)
    EXPECT_EQ(test::ReadFile(FrameFileName(f, dir.Path.string())).substr(TTargaFile::HeaderSize), handed[f])
        << "frame " << f;
  EXPECT_FALSE(std::filesystem::exists(FrameFileName(3, dir.Path.string())));
}

TEST(FrameFileName, IsTheZeroPaddedFrameNumber) {
  EXPECT_EQ(FrameFileName(7), "00000007.tga");
  EXPECT_EQ(FrameFileName(29, "out"), "out/00000029.tga");
  EXPECT_EQ(FrameFileName(0, "out/"), "out/00000000.tga");
}

}  // namespace
}  // namespace quelvane

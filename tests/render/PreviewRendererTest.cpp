// The preview's frames on a thread of their own: each is the batch
// renderer's frame on its own, whatever was drawn before; requests that come
// while a frame is drawn are coalesced into the newest; a cancel or the end
// of the renderer waits for the frame being drawn and shows nothing more.
#include "render/PreviewRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ByteSink.h"
#include "render/BatchRenderer.h"
#include "render/TargaFile.h"
#include "tests/render/RenderFixture.h"

namespace quelvane {
namespace {

using test::Gradient;
using test::MeshBuilder;

std::string TargaBytes(const TDib& picture) {
  TMemorySink sink;
  EXPECT_TRUE(TTargaFile::WriteTo(sink, picture));
  return sink.Bytes();
}

// A drawing that holds each frame until the test lets it go, and notes
// which requests it was given; it fills the picture with the serial.
class GatedDraw {
 public:
  bool operator()(const TPreviewRequest& r, TDib24& picture) {
    std::unique_lock lock(Guard);
    Drawn.push_back(r.Serial);
    Started.notify_all();
    Opened.wait(lock, [this] { return Open; });
    std::memset(picture.Row(0), static_cast<int>(r.Serial & 0xff), picture.RowBytes * picture.Height());
    return true;
  }
  void WaitStarted(std::size_t count) {
    std::unique_lock lock(Guard);
    Started.wait(lock, [&] { return Drawn.size() >= count; });
  }
  void Release() {
    std::lock_guard lock(Guard);
    Open = true;
    Opened.notify_all();
  }
  std::vector<std::uint64_t> Seen() {
    std::lock_guard lock(Guard);
    return Drawn;
  }

 private:
  std::mutex Guard;
  std::condition_variable Started, Opened;
  bool Open = false;
  std::vector<std::uint64_t> Drawn;
};

TPreviewRequest Small(std::int16_t frame = 0) {
  TPreviewRequest r;
  r.Run.From = r.Run.To = frame;
  r.Width = 8;
  r.Height = 4;
  return r;
}

TEST(PreviewRenderer, RequestsWhileAFrameIsDrawnComeToOneFrameTheNewest) {
  GatedDraw gate;
  TPreviewRenderer preview([&](const TPreviewRequest& r, TDib24& p) { return gate(r, p); });
  std::atomic<int> ready{0};
  preview.Ready = [&] { ++ready; };
  const std::uint64_t first = preview.Request(Small());
  gate.WaitStarted(1);
  std::uint64_t last = 0;
  for (int step = 1; step <= 50; ++step) last = preview.Request(Small(static_cast<std::int16_t>(step % 7)));
  EXPECT_TRUE(preview.Busy());
  gate.Release();
  preview.WaitIdle();

  EXPECT_EQ(gate.Seen(), (std::vector<std::uint64_t>{first, last}));
  EXPECT_EQ(preview.Renders(), 2);
  EXPECT_FALSE(preview.Busy());
  // The first picture may have been overtaken before it was taken; the one
  // taken now is the last request's.
  std::unique_ptr<TDib24> shown;
  std::uint64_t serial = 0;
  std::int16_t frame = -1;
  ASSERT_TRUE(preview.Take(shown, &serial, &frame));
  EXPECT_EQ(serial, last);
  EXPECT_EQ(frame, 50 % 7);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Row(0)[0], static_cast<std::uint8_t>(last & 0xff));
  EXPECT_FALSE(preview.Take(shown));
  EXPECT_EQ(ready.load(), 2);
}

TEST(PreviewRenderer, CancelWaitsForTheFrameBeingDrawnAndShowsNothing) {
  GatedDraw gate;
  TPreviewRenderer preview([&](const TPreviewRequest& r, TDib24& p) { return gate(r, p); });
  preview.Request(Small());
  gate.WaitStarted(1);
  preview.Request(Small(3));  // waiting: dropped
  std::atomic<bool> cancelled{false};
  std::thread canceller([&] {
    preview.Cancel();
    cancelled = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(cancelled.load());  // still drawing
  gate.Release();
  canceller.join();
  EXPECT_EQ(preview.Renders(), 1);
  std::unique_ptr<TDib24> shown;
  EXPECT_FALSE(preview.Take(shown));
  // A request after the cancel is drawn and shown again.
  const std::uint64_t next = preview.Request(Small(2));
  preview.WaitIdle();
  std::uint64_t serial = 0;
  ASSERT_TRUE(preview.Take(shown, &serial));
  EXPECT_EQ(serial, next);
  EXPECT_EQ(preview.Renders(), 2);
}

// Ended while a frame is drawn, as the program's Exit may end it.
TEST(PreviewRenderer, EndsCleanlyWhileDrawing) {
  std::atomic<bool> drawing{false}, finished{false};
  std::atomic<int> ready{0};
  {
    TPreviewRenderer preview([&](const TPreviewRequest&, TDib24& p) {
      drawing = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      std::memset(p.Row(0), 7, p.RowBytes * p.Height());
      finished = true;
      return true;
    });
    preview.Ready = [&] { ++ready; };
    preview.Request(Small());
    while (!drawing) std::this_thread::yield();
    preview.Request(Small(1));  // never begun
  }
  EXPECT_TRUE(finished.load());
  EXPECT_EQ(ready.load(), 0);
}

TEST(PreviewRenderer, AFailedDrawingShowsNothing) {
  TPreviewRenderer preview([](const TPreviewRequest&, TDib24&) { return false; });
  preview.Request(Small());
  preview.WaitIdle();
  std::unique_ptr<TDib24> shown;
  EXPECT_FALSE(preview.Take(shown));
  EXPECT_EQ(preview.Renders(), 1);
}

// The batch renderer's drawing: every preview equals that frame rendered on
// its own over black (or the background), whichever frame came before.
class PreviewFrames : public ::testing::TestWithParam<std::tuple<std::int16_t, bool>> {};

TEST_P(PreviewFrames, EqualTheBatchRenderersFrameOnItsOwn) {
  const auto [kind, withBackground] = GetParam();
  MeshBuilder b(6);
  b.Random(12, 9, 5);  // triangles that leave pixels uncovered
  std::unique_ptr<TDib24> start = Gradient(40, 30, 5), final = Gradient(70, 20, 200), background = Gradient(13, 9, 99);
  constexpr std::int16_t W = 97, H = 61;

  TPreviewRenderer preview;
  TPreviewRequest r;
  r.Start = SharedCopy(*start);
  r.Final = SharedCopy(*final);
  if (withBackground) r.Background = SharedCopy(*background);
  r.Project = b.Mesh->Serialize();
  r.Run.Kind = kind;
  r.Run.Threads = 3;
  r.Width = W;
  r.Height = H;
  std::unique_ptr<TDib24> shown;
  for (std::int16_t frame : {std::int16_t{5}, std::int16_t{0}, std::int16_t{3}}) {
    r.Run.From = frame;
    preview.Request(r);
    preview.WaitIdle();
    ASSERT_TRUE(preview.Take(shown));

    TDib24 alone(W, H);
    TRunRequest run = MakeRunRequest(start.get(), final.get(), withBackground ? background.get() : nullptr, *b.Mesh,
                                     frame, frame, kind);
    run.Output.Files = false;
    ASSERT_TRUE(RenderFrames(run, alone).Started);
    EXPECT_EQ(TargaBytes(*shown), TargaBytes(alone)) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(KindsAndBackgrounds, PreviewFrames,
                         ::testing::Combine(::testing::Values(MODE_MORPH, MODE_WARP), ::testing::Bool()));

// The request keeps its own copies: the project and pictures it came from
// may change at once.
TEST(PreviewRenderer, DrawsFromTheRequestsCopies) {
  MeshBuilder b(4);
  b.WholePicture();
  auto start = Gradient(16, 16, 1), final = Gradient(16, 16, 2);
  TPreviewRequest r;
  r.Start = SharedCopy(*start);
  r.Final = SharedCopy(*final);
  r.Project = b.Mesh->Serialize();
  r.Run.From = 2;
  r.Width = r.Height = 16;
  TPreviewRenderer preview;
  preview.Request(r);
  start.reset();
  final.reset();
  b.Mesh->DeleteSelected();
  b.Mesh.reset();
  preview.WaitIdle();
  std::unique_ptr<TDib24> shown;
  ASSERT_TRUE(preview.Take(shown));
  ASSERT_EQ(shown->Width(), 16);
  EXPECT_NE(std::memcmp(shown->Row(0), TDib24(16, 16).Row(0), shown->RowBytes * 16), 0);  // drawn over
}

TEST(PreviewRenderer, DrawsNothingWithoutBothPicturesOrForAFrameOutsideTheProject) {
  MeshBuilder b(4);
  b.WholePicture();
  auto picture = Gradient(16, 16, 1);
  TPreviewRequest r;
  r.Start = SharedCopy(*picture);
  r.Project = b.Mesh->Serialize();
  r.Width = r.Height = 16;
  TPreviewRenderer preview;
  std::unique_ptr<TDib24> shown;
  preview.Request(r);  // no Final picture
  preview.WaitIdle();
  EXPECT_FALSE(preview.Take(shown));
  r.Final = r.Start;
  r.Run.From = 4;
  preview.Request(r);
  preview.WaitIdle();
  EXPECT_FALSE(preview.Take(shown));
  r.Run.From = 3;
  preview.Request(r);
  preview.WaitIdle();
  EXPECT_TRUE(preview.Take(shown));
}

}  // namespace
}  // namespace quelvane

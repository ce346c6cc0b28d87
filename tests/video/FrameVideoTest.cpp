// Videos from frame files: the Targa frames read back, and the export's
// refusals and cancellation.
#include "video/FrameVideo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "render/TargaFile.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Writes a picture whose green and red hold each pixel's column and row, so a shifted, flipped or
// swapped read shows up. The ASSERT leaves only this helper, not the test that called it.
void WriteFrame(const std::string& path, std::int16_t w, std::int16_t h, std::uint8_t shade) {
  TDib24 frame(w, h);
  for (std::int16_t y = 0; y < h; ++y)
    for (std::int16_t x = 0; x < w; ++x)
      frame.WritePixel(x, y, TRgb{shade, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)});
  ASSERT_TRUE(TTargaFile().Write(path, frame));
}

TEST(FrameVideo, ReadsTheTargaWritersFramesBackPixelForPixel) {
  TempDir dir;
  WriteFrame(dir / "f.tga", 5, 3, 7);  // rows of 15 bytes: the picture's rows carry fill bytes
  std::string reason;
  const auto frame = ReadTargaFrame(dir / "f.tga", reason);
  ASSERT_TRUE(frame) << reason;
  ASSERT_EQ(frame->Width(), 5);
  ASSERT_EQ(frame->Height(), 3);
  for (std::int16_t y = 0; y < 3; ++y)
    for (std::int16_t x = 0; x < 5; ++x) {
      const TRgb c = frame->ReadPixel(x, y);
      // A constant blue next to varying green and red also catches channels read in the wrong
      // order.
      EXPECT_EQ(c.Blue, 7);
      EXPECT_EQ(c.Green, x);
      EXPECT_EQ(c.Red, y);
    }
}

TEST(FrameVideo, RefusesOtherFiles) {
  TempDir dir;
  WriteFrame(dir / "f.tga", 4, 2, 0);
  const std::string good = test::ReadFile(dir / "f.tga");
  struct Case {
    const char* What;
    std::string Bytes;
  };
  // Byte 2 of a Targa header is the image type, where 10 means run-length coded true colour.
  std::string rle = good;
  rle[2] = 10;
  // Byte 17 is the image descriptor, whose low four bits give the number of alpha bits per pixel.
  std::string alpha = good;
  alpha[17] = 8;
  // The file's length must fit its header exactly, so one byte less or more is refused. The last
  // case has 17 bytes, one short of a Targa header's 18.
  const Case cases[] = {{"cut", good.substr(0, good.size() - 1)},
                        {"longer", good + "x"},
                        {"run-length", rle},
                        {"with alpha bits", alpha},
                        {"header only", good.substr(0, 17)}};
  for (const Case& c : cases) {
    test::WriteFile(dir / "bad.tga", c.Bytes);
    std::string reason;
    EXPECT_FALSE(ReadTargaFrame(dir / "bad.tga", reason)) << c.What;
    EXPECT_FALSE(reason.empty()) << c.What;
  }
  std::string reason;
  EXPECT_FALSE(ReadTargaFrame(dir / "missing.tga", reason));
}

TEST(FrameVideo, AMissingFrameOrACancelLeavesNoVideo) {
  TempDir dir;
  WriteFrame(dir / "a.tga", 8, 8, 10);
  WriteFrame(dir / "b.tga", 8, 8, 90);
  TFramesToVideo job;
  job.Video = dir / "v.gif";
  job.Frames = {dir / "a.tga", dir / "missing.tga", dir / "b.tga"};
  std::string error;
  // Starts as true to show that a failure which isn't a cancel sets it to false.
  bool cancelled = true;
  EXPECT_FALSE(WriteFramesToVideo(job, error, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_NE(error.find("missing.tga"), std::string::npos) << error;

  job.Frames = {dir / "a.tga", dir / "b.tga"};
  std::vector<int> calls;
  // The first call reports 0 of 2, the later ones count both passes, 2 * 2 = 4. Returning false at
  // done = 1 cancels after one step.
  job.Progress = [&](int done, int total) {
    calls.push_back(done);
    EXPECT_EQ(total, done == 0 ? 2 : 4);  // a GIF's frames pass twice, once for the palette
    return done < 1;
  };
  EXPECT_FALSE(WriteFramesToVideo(job, error, cancelled));
  EXPECT_TRUE(cancelled);
  // No further call comes once the callback has said no.
  EXPECT_EQ(calls, (std::vector<int>{0, 1}));
  // Just the two Targa frames are left, neither v.gif nor a temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path), {}), 2);

  // The same job runs again after its cancel, now to the end. The callback writes to calls by
  // reference, so the old entries must go first.
  calls.clear();
  job.Progress = [&](int done, int) {
    calls.push_back(done);
    return true;
  };
  ASSERT_TRUE(WriteFramesToVideo(job, error, cancelled)) << error;
  // One call before the first step, then one after each of the four.
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(test::ReadFile(dir / "v.gif").substr(0, 6), "GIF89a");
}

}  // namespace
}  // namespace quelvane

// What a video is made of: the formats' limits, checked before a frame is
// drawn; the order of a ping-pong; a GIF's two passes and its delays.
#include "video/VideoRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/support/TestFiles.h"
#include "video/VideoFormat.h"

namespace quelvane {
namespace {

using test::TempDir;

TEST(VideoFormat, SaysWhichSettingsTheEncoderRefusesAndItsLimit) {
  struct Case {
    TVideoFormat Format;
    int Width, Height, Fps;
    const char* Says;  // empty: taken
  };
  // Most limits are tried on both sides. For the area rule, 16255 + 128 = 16383, whose square
  // 268402689 is under the limit, while 16256 + 128 = 16384 squares to exactly 268435456 and is
  // refused. The 20000-pixel GIF shows that the 16384 limit per side isn't applied to GIFs.
  for (const Case& c : {
           Case{TVideoFormat::Gif, 64, 48, 100, ""},
           Case{TVideoFormat::Gif, 64, 48, 1, ""},
           Case{TVideoFormat::Gif, 64, 48, 101, "a GIF video shows 1 to 100 frames a second, not 101"},
           Case{TVideoFormat::Gif, 64, 48, 0, "1 to 100 frames a second, not 0"},
           Case{TVideoFormat::Mp4, 64, 48, 240, ""},
           Case{TVideoFormat::WebM, 64, 48, 241, "a WebM video shows 1 to 240 frames a second"},
           Case{TVideoFormat::Mp4, 16384, 2, 10, ""},
           Case{TVideoFormat::Mp4, 16385, 2, 10, "at most 16384 pixels wide and 16384 high, not 16385 × 2"},
           Case{TVideoFormat::WebM, 2, 16385, 10, "at most 16384 pixels wide and 16384 high, not 2 × 16385"},
           Case{TVideoFormat::Gif, 20000, 2, 10, ""},
           Case{TVideoFormat::Mp4, 16255, 16255, 10, ""},
           Case{TVideoFormat::Mp4, 16256, 16256, 10, "(width + 128) × (height + 128) must stay under 268435456"},
           Case{TVideoFormat::Gif, 32767, 32767, 10, "are too large for the encoder"},
           Case{TVideoFormat::Gif, 0, 5, 10, "at least 1 × 1"},
           Case{TVideoFormat::Unknown, 64, 48, 10, "must end in .mp4, .webm or .gif"},
       }) {
    const std::string problem = VideoSettingsProblem(c.Format, c.Width, c.Height, c.Fps);
    // An accepted setting must give an empty text. A refused one need only contain the expected
    // part.
    if (*c.Says)
      EXPECT_NE(problem.find(c.Says), std::string::npos)
          << c.Width << "x" << c.Height << "@" << c.Fps << ": " << problem;
    else
      EXPECT_EQ(problem, "") << c.Width << "x" << c.Height << "@" << c.Fps;
  }
}

// A ping-pong of n frames has 2n - 2 steps, 6 for 4 frames. Neither end is repeated, so the video
// loops without a pause.
TEST(VideoRun, PingPongRunsBackFromTheLastButOneToTheSecond) {
  struct Case {
    int Count;
    bool PingPong;
    std::vector<int> Order;
  };
  // One frame stays one frame, where 2n - 2 would give none, and with two frames there is nothing
  // between the ends to run back through.
  for (const Case& c : {Case{1, false, {0}}, Case{1, true, {0}}, Case{2, true, {0, 1}}, Case{3, false, {0, 1, 2}},
                        Case{4, true, {0, 1, 2, 3, 2, 1}}})
    EXPECT_EQ(VideoFrameOrder(c.Count, c.PingPong), c.Order) << c.Count << (c.PingPong ? " ping-pong" : "");
}

// A frame whose every pixel is the shade, so that the order can be read back.
std::unique_ptr<TDib24> Shade(std::uint8_t value) {
  // The size must match the 8 × 6 the writers below are opened with.
  auto frame = std::make_unique<TDib24>(8, 6);
  for (std::int16_t y = 0; y < 6; ++y)
    for (std::int16_t x = 0; x < 8; ++x) frame->WritePixel(x, y, TRgb{value, value, value});
  return frame;
}

// The frames each format asks for, in order, over its passes, and the ones
// it needs after they first came in order (what a caller must keep).
TEST(VideoRun, AsksForEachFrameAsOftenAsTheFormatNeeds) {
  struct Case {
    const char* Name;
    bool PingPong;
    std::vector<int> Asked;
    // Indexed by frame number, not by step.
    std::vector<bool> Again;
  };
  // In the one-pass ping-pong, frames 1 and 2 return on the way back while 0 and 3 don't. A GIF
  // goes through its whole order twice, so there each frame is needed again.
  for (const Case& c : {
           Case{"v.mp4", false, {0, 1, 2, 3}, {false, false, false, false}},
           Case{"v.webm", true, {0, 1, 2, 3, 2, 1}, {false, true, true, false}},
           Case{"v.gif", false, {0, 1, 2, 3, 0, 1, 2, 3}, {true, true, true, true}},
           Case{"v.gif", true, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1}, {true, true, true, true}},
       }) {
    TempDir dir;
    TVideoWriter writer;
    ASSERT_TRUE(writer.Open(dir / c.Name, 8, 6, 10)) << writer.Error();
    TVideoRun run(writer, 4, c.PingPong);
    std::vector<bool> again;
    // Asked before anything is given, since a caller has to know what to keep when a frame first
    // comes.
    for (int f = 0; f < 4; ++f) again.push_back(run.NeededAfterFirstShowing(f));
    EXPECT_EQ(again, c.Again) << c.Name;
    std::vector<int> asked;
    while (!run.AllGiven()) {
      // NextFrame doesn't move on by itself: it is read again on the next line and gives the same
      // frame until Give has taken it.
      asked.push_back(run.NextFrame());
      ASSERT_TRUE(run.Give(*Shade(static_cast<std::uint8_t>(40 * run.NextFrame())))) << writer.Error();
    }
    EXPECT_EQ(asked, c.Asked) << c.Name;
    EXPECT_EQ(run.Steps(), static_cast<int>(c.Asked.size()));
    // -1 marks the end, so the loop has to test AllGiven before it uses the number.
    EXPECT_EQ(run.NextFrame(), -1);
    // The refused extra frame doesn't spoil the video, as Finish still succeeds afterwards.
    EXPECT_FALSE(run.Give(*Shade(0)));  // no step left
    ASSERT_TRUE(writer.Finish()) << writer.Error();
    EXPECT_TRUE(std::filesystem::exists(dir / c.Name));
  }
}

// The delays of a GIF's frames, in hundredths, from its graphic control blocks.
std::vector<int> GifDelays(const std::string& bytes) {
  // Each block starts with 21 F9 and its length 4, then a flags byte, then the delay with its low
  // byte first. Bytes 0E 00 at offsets 4 and 5 give 14. The casts keep a byte above 127 from
  // turning negative where char is signed.
  std::vector<int> delays;
  for (std::size_t at = 0; (at = bytes.find("\x21\xF9\x04", at)) != std::string::npos; ++at)
    delays.push_back(static_cast<std::uint8_t>(bytes[at + 4]) | static_cast<std::uint8_t>(bytes[at + 5]) << 8);
  return delays;
}

// A GIF can't store a fraction of a hundredth, so the rounding is spread over the frames. At 30 a
// second, frames end at 3.33, 6.67 and 10, cut to 3, 6 and 10, which gives delays of 3, 3 and 4.
// At 7 a second the ends 14, 28, 42 and 57 give 14, 14, 14 and 15.
TEST(VideoRun, GifDelaysKeepTheAverageRate) {
  struct Case {
    int Fps;
    std::vector<int> Delays;  // of the first six frames
  };
  for (const Case& c :
       {Case{10, {10, 10, 10, 10, 10, 10}}, Case{30, {3, 3, 4, 3, 3, 4}}, Case{7, {14, 14, 14, 15, 14, 14}},
        Case{100, {1, 1, 1, 1, 1, 1}}, Case{60, {1, 2, 2, 1, 2, 2}}}) {
    TempDir dir;
    TVideoWriter writer;
    ASSERT_TRUE(writer.Open(dir / "v.gif", 8, 6, c.Fps)) << writer.Error();
    // Seven frames without ping-pong, one more than the table lists.
    TVideoRun run(writer, 7, false);
    while (!run.AllGiven()) ASSERT_TRUE(run.Give(*Shade(static_cast<std::uint8_t>(30 * run.NextFrame()))));
    ASSERT_TRUE(writer.Finish()) << writer.Error();
    std::vector<int> delays = GifDelays(test::ReadFile(dir / "v.gif"));
    // Checked before the resize, which would otherwise fill up a short list with zeros.
    ASSERT_EQ(delays.size(), 7u) << c.Fps;
    // Drops the last frame's delay, which the table doesn't cover.
    delays.resize(6);
    EXPECT_EQ(delays, c.Delays) << c.Fps;
  }
}

}  // namespace
}  // namespace quelvane

// The batch renderer with pictures and videos in other formats: PNG and JPEG
// in, frame files as PNG or bitmaps, videos checked with ffprobe and decoded
// back with ffmpeg (both from Debian's ffmpeg package).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "imageio/PictureReader.h"
#include "imageio/PngFile.h"
#include "platform/ByteSource.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestNames.h"
#include "tests/tools/ToolRunner.h"

namespace quelvane {
namespace {

using test::ExampleArgs;
using test::Examples;
using test::Outcome;
using test::ReadFile;
using test::RunProgram;
using test::RunTool;
using test::TempDir;

namespace fs = std::filesystem;

// Files count from 0 while --from and --to count from 1: the frame asked for as 10 is
// 00000009.tga.
std::string FrameName(int frame, const char* extension = "tga") {
  char name[32];
  std::snprintf(name, sizeof name, "%08d.%s", frame, extension);
  return name;
}

// Counts the directory's own entries without going into subfolders, so a video beside a folder of
// frames gives 2. A directory that doesn't exist makes the iterator throw, which fails the test.
std::size_t FilesIn(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

// The example's pictures written again as PNG (through the PNG writer, whose
// output the PNG tests read back pixel for pixel).
void WritePngCopies(const TempDir& dir) {
  // A failed ASSERT returns from this helper only; the test that called it goes on and then fails
  // on the files it lacks.
  for (const char* name : {"start24", "final24"}) {
    TFileSource in(Examples + "/" + name + ".bmp");
    const auto picture = TBmpFile::LoadDib(in);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(TPngFile().Write(dir / (std::string(name) + ".png"), *picture));
  }
}

TEST(RenderFormats, PngAndBitmapOfTheSamePixelsGiveTheSameFrames) {
  TempDir dir;
  WritePngCopies(dir);
  const std::vector<std::string> range = {"--from", "1", "--to", "30", "--size", "97x61", "-q"};
  // The project file goes last, after the options. Names without a folder, such as start24.png,
  // are found in the temporary directory the tool runs in.
  auto args = [&](const std::string& start, const std::string& final, const std::string& out) {
    std::vector<std::string> a = {"-s", start, "-f", final, "-o", out, "-b", Examples + "/final8.bmp"};
    a.insert(a.end(), range.begin(), range.end());
    a.push_back(Examples + "/faces.mrf");
    return a;
  };
  // Both runs share the background, the range and the size; just the format of the Start and Final
  // pictures differs, so a difference in the frames can come from reading them.
  const Outcome bmp = RunTool(dir, args(Examples + "/start24.bmp", Examples + "/final24.bmp", "bmp"));
  const Outcome png = RunTool(dir, args("start24.png", "final24.png", "png"));
  ASSERT_EQ(bmp.Status, 0) << bmp.Errors;
  ASSERT_EQ(png.Status, 0) << png.Errors;
  for (int f = 0; f < 30; ++f) {
    const std::string a = ReadFile(dir / ("bmp/" + FrameName(f)));
    // An 18-byte Targa header, then 97 × 61 pixels of 3 bytes: 18 + 17751 = 17769. With the size
    // settled first, two empty or cut files can't pass as equal. The width of 97 also shows that
    // rows aren't padded to four bytes.
    ASSERT_EQ(a.size(), 18u + 97 * 61 * 3) << f;
    ASSERT_EQ(a, ReadFile(dir / ("png/" + FrameName(f)))) << f;
  }
}

TEST(RenderFormats, FrameFilesInPngOrBitmapHoldTheTargaFramesPixels) {
  TempDir dir;
  for (const char* format : {"tga", "png", "bmp"}) {
    // The format's name is also the output folder's name, so the three runs stay apart in one
    // temporary directory.
    const Outcome o = RunTool(dir, ExampleArgs({"--from", "10", "--to", "11", "--size", "33x21", "-q", "-o", format,
                                                "--frame-format", format}));
    ASSERT_EQ(o.Status, 0) << o.Errors;
    EXPECT_EQ(FilesIn(dir / format), 2u) << format;
  }
  // Frames 10 and 11 of the options are files 9 and 10.
  for (int f : {9, 10}) {
    const std::string targa = ReadFile(dir / ("tga/" + FrameName(f)));
    for (const char* format : {"png", "bmp"}) {
      const TPictureLoad load = LoadPicture(dir / (std::string(format) + "/" + FrameName(f, format)));
      ASSERT_TRUE(load.Picture) << format << ": " << load.Reason;
      ASSERT_EQ(load.Picture->Width(), 33);
      std::string rows;
      // Takes the 33 × 3 = 99 bytes of pixels from each row and leaves out any padding after them,
      // since Targa rows have none.
      for (int y = 0; y < 21; ++y) rows.append(reinterpret_cast<const char*>(load.Picture->Row(y)), 33 * 3);
      // Past the 18-byte header a Targa frame holds its rows bottom first, so the strings are
      // equal only if Row(0) is the picture's bottom row.
      EXPECT_EQ(rows, targa.substr(18)) << format << " frame " << f;
    }
  }
}

TEST(RenderFormats, AJpegGivesTheSameFramesAsABitmapOfItsDecodedPixels) {
  // A photo stored turned a quarter: its upright pixels, as a 24-bit bitmap,
  // must draw the same frames as the JPEG itself.
  TempDir dir;
  const std::string photo = std::string(QUELVANE_TEST_DATA) + "/exif/orientation-6.jpg";
  const TPictureLoad load = LoadPicture(photo);
  ASSERT_TRUE(load.Picture) << load.Reason;
  // The picture as LoadPicture gives it, already turned upright, is written out; the second run
  // then starts from plain pixels with nothing left to decode or turn.
  ASSERT_TRUE(TBmpFile().Write(dir / "photo.bmp", *load.Picture));
  // The Final picture is this JPEG in both runs, so the Start picture is the one thing that
  // differs.
  const std::string other = std::string(QUELVANE_TEST_DATA) + "/jpeg/testorig.jpg";
  auto args = [&](const std::string& start, const std::string& out) {
    return std::vector<std::string>{"-s", start,    "-f",    other, "--from", "14", "--to",
                                    "16", "--size", "45x31", "-q",  "-o",     out,  Examples + "/faces.mrf"};
  };
  const Outcome jpeg = RunTool(dir, args(photo, "jpeg"));
  const Outcome bmp = RunTool(dir, args("photo.bmp", "bmp"));
  ASSERT_EQ(jpeg.Status, 0) << jpeg.Errors;
  ASSERT_EQ(bmp.Status, 0) << bmp.Errors;
  // Frames 14 to 16 of the options are files 13 to 15, each 18 + 45 × 31 × 3 = 4203 bytes.
  for (int f = 13; f <= 15; ++f) {
    const std::string a = ReadFile(dir / ("jpeg/" + FrameName(f)));
    ASSERT_EQ(a.size(), 18u + 45 * 31 * 3) << f;
    EXPECT_EQ(a, ReadFile(dir / ("bmp/" + FrameName(f)))) << f;
  }
}

// What ffprobe reads of a video's first stream.
struct Probe {
  std::string Codec;
  // These stay 0, and the texts empty, when ffprobe prints no such entry, so a missing stream
  // fails the comparisons.
  int Width = 0, Height = 0, Frames = 0;
  // A fraction kept as ffprobe prints it, such as 10/1.
  std::string Rate;
};

// Has ffprobe print one key=value line for each entry and picks the fields out of them. With
// -count_frames it reads the whole stream and counts the frames it finds, so the number doesn't
// rest on what the container's header says.
Probe ProbeVideo(const TempDir& dir, const std::string& name) {
  const Outcome o = RunProgram(
      dir, "ffprobe",
      {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
       "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "default=noprint_wrappers=1", name});
  // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a function
  // that returns a Probe.
  EXPECT_EQ(o.Status, 0) << "ffprobe (from Debian's ffmpeg package) on " << name << ": " << o.Errors;
  Probe p;
  std::size_t at = 0;
  while (at < o.Output.size()) {
    // On a last line without a newline, end is npos: substr then stops at the end of the text, and
    // at is set to the size, which ends the loop. Adding 1 to npos would wrap to 0 and read the
    // output again without end.
    const std::size_t end = o.Output.find('\n', at);
    const std::string line = o.Output.substr(at, end - at);
    at = end == std::string::npos ? o.Output.size() : end + 1;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "codec_name") p.Codec = value;
    if (key == "width") p.Width = std::stoi(value);
    if (key == "height") p.Height = std::stoi(value);
    if (key == "r_frame_rate") p.Rate = value;
    // If ffprobe prints N/A for the count, std::stoi throws and the test fails, instead of going
    // on with a 0.
    if (key == "nb_read_frames") p.Frames = std::stoi(value);
  }
  return p;
}

// One run of the tool and what ffprobe must say of its video. The ending of File, in small or
// capital letters, chooses the container.
struct VideoCase {
  const char* what;
  std::vector<std::string> Args;
  const char* File;
  // In the order codec, width, height, frames, rate. A ping-pong of n frames counts 2n − 2,
  // because neither end is shown twice: frames 3 to 8 are 6 pictures and make a video of 10.
  Probe Expected;
};

class Video : public ::testing::TestWithParam<VideoCase> {};

TEST_P(Video, HasTheFramesSizeAndRateAsked) {
  TempDir dir;
  std::vector<std::string> args = GetParam().Args;
  // The frames get a folder of their own, so the directory must end up with two entries: that
  // folder and the video.
  args.insert(args.end(), {"--video", GetParam().File, "-q", "-o", "frames"});
  const Outcome o = RunTool(dir, ExampleArgs(args));
  ASSERT_EQ(o.Status, 0) << o.Errors;
  const Probe p = ProbeVideo(dir, GetParam().File);
  EXPECT_EQ(p.Codec, GetParam().Expected.Codec);
  EXPECT_EQ(p.Width, GetParam().Expected.Width);
  EXPECT_EQ(p.Height, GetParam().Expected.Height);
  EXPECT_EQ(p.Rate, GetParam().Expected.Rate);
  EXPECT_EQ(p.Frames, GetParam().Expected.Frames);
  // Nothing is left beside the video but the frames.
  EXPECT_EQ(FilesIn(dir.Path), 2u);
}

// MP4 sides are padded up to even numbers, so 65x47 becomes 66x48, while WebM and GIF keep odd
// sides. Cases without --fps expect 10 frames a second.
INSTANTIATE_TEST_SUITE_P(
    Containers, Video,
    ::testing::Values(VideoCase{"mp4", {"--to", "6", "--size", "64x48"}, "out.mp4", {"h264", 64, 48, 6, "10/1"}},
                      VideoCase{"mp4 odd sides padded",
                                {"--to", "5", "--size", "65x47", "--fps", "25"},
                                "o.MP4",
                                {"h264", 66, 48, 5, "25/1"}},
                      VideoCase{"mp4 ping pong",
                                {"--from", "3", "--to", "8", "--size", "64x48", "--ping-pong"},
                                "p.mp4",
                                {"h264", 64, 48, 10, "10/1"}},
                      VideoCase{"webm odd sides kept",
                                {"--to", "4", "--size", "65x47", "--fps", "12"},
                                "out.webm",
                                {"vp9", 65, 47, 4, "12/1"}},
                      VideoCase{"webm ping pong",
                                {"--to", "4", "--size", "64x48", "--ping-pong"},
                                "out.webm",
                                {"vp9", 64, 48, 6, "10/1"}},
                      VideoCase{"gif", {"--to", "5", "--size", "65x47"}, "out.gif", {"gif", 65, 47, 5, "10/1"}},
                      VideoCase{"gif ping pong",
                                {"--to", "3", "--size", "40x30", "--ping-pong", "--fps", "20"},
                                "out.gif",
                                {"gif", 40, 30, 4, "20/1"}}),
    test::NameByWhat());

// The decoded video's frames, each width × height × 3 bytes blue, green,
// red, rows top first.
std::vector<std::string> DecodeFrames(const TempDir& dir, const std::string& video, int width, int height) {
  // Raw video has no headers and no gaps: the frames follow one another, and cutting the file into
  // equal pieces gives them back. So width must be the video's real width, padding included, or
  // each cut would fall in the wrong place. Width and height must be above 0, or the loop below
  // would never advance.
  const Outcome o =
      RunProgram(dir, "ffmpeg", {"-v", "error", "-i", video, "-f", "rawvideo", "-pix_fmt", "bgr24", "decoded.raw"});
  EXPECT_EQ(o.Status, 0) << o.Errors;
  const std::string raw = ReadFile(dir / "decoded.raw");
  // Without -y ffmpeg won't write over a file that exists, so the name is freed for the next
  // decode.
  fs::remove(dir / "decoded.raw");
  // For a 192x128 video this is 3 × 192 × 128 = 73728 bytes.
  const std::size_t size = 3u * width * height;
  std::vector<std::string> frames;
  // A tail shorter than a frame is left out, so a file cut short shows as a frame too few in the
  // caller's count.
  for (std::size_t at = 0; at + size <= raw.size(); at += size) frames.push_back(raw.substr(at, size));
  return frames;
}

// Mean absolute difference between a decoded frame (of decodedWidth columns,
// top first) and a Targa frame (bottom first) over the Targa frame's pixels.
double MeanDifference(const std::string& decoded, int decodedWidth, const std::string& targa, int width, int height) {
  long long sum = 0;
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < 3 * width; ++i) {
      // Going through unsigned char keeps samples at 0 to 255; where plain char is signed, 200
      // would be read as −56 and spoil the difference.
      const int a = static_cast<unsigned char>(decoded[static_cast<std::size_t>(y) * 3 * decodedWidth + i]);
      // Decoded row y is Targa row height − 1 − y: of 128 rows, the first decoded one matches the
      // last stored one. The row steps differ as well: for the MP4 case 3 × 192 = 576 bytes
      // against 3 × 191 = 573, so the padding column at the right is never compared.
      const int b = static_cast<unsigned char>(targa[18 + static_cast<std::size_t>(height - 1 - y) * 3 * width + i]);
      sum += std::abs(a - b);
    }
  return static_cast<double>(sum) / (3.0 * width * height);
}

struct ClosenessCase {
  const char* what;
  const char* File;
  // The width ffmpeg gives back, which is 192 for the MP4 because 191 is odd and gets padded, and
  // 191 for the others.
  int DecodedWidth;
  double Bound;  // mean absolute difference per sample, of 255
};

class VideoCloseness : public ::testing::TestWithParam<ClosenessCase> {};

TEST_P(VideoCloseness, DecodedFramesAreCloseToTheTargaFrames) {
  // An odd width, so the MP4 case also shows that padding keeps every
  // picture column in place; ping-pong, so the order back is checked too.
  TempDir dir;
  const int width = 191, height = 128;
  const Outcome o = RunTool(dir, ExampleArgs({"--from", "12", "--to", "17", "--size", "191x128", "--ping-pong", "-q",
                                              "-o", "frames", "--video", GetParam().File}));
  ASSERT_EQ(o.Status, 0) << o.Errors;
  const auto frames = DecodeFrames(dir, GetParam().File, GetParam().DecodedWidth, height);
  // Holds each frame once under its file number; the video's order then looks frames up here,
  // twice for those also shown on the way back.
  std::map<int, std::string> targa;
  for (int f = 11; f <= 16; ++f) targa[f] = ReadFile(dir / ("frames/" + FrameName(f)));
  // Frames 12 to 17 are files 11 to 16. The way back starts at 15 and stops at 12, because neither
  // end is repeated: 6 + 4 = 10 video frames.
  const std::vector<int> order = {11, 12, 13, 14, 15, 16, 15, 14, 13, 12};
  // This has to stop the test on a mismatch, because the loop indexes frames by the positions of
  // order.
  ASSERT_EQ(frames.size(), order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const double own = MeanDifference(frames[k], GetParam().DecodedWidth, targa[order[k]], width, height);
    EXPECT_LT(own, GetParam().Bound) << "video frame " << k;
    // Neighbouring frames differ by about 3 of 255 here: the right frame
    // must still be the nearest, so no frame is repeated, lost or misplaced.
    for (const auto& [f, bytes] : targa) {
      if (f == order[k]) continue;
      // The comparison is strict, so a tie fails too: the frames of this range must all differ
      // from one another.
      EXPECT_GT(MeanDifference(frames[k], GetParam().DecodedWidth, bytes, width, height), own)
          << "video frame " << k << " is nearer frame " << f << " than frame " << order[k];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, VideoCloseness,
                         ::testing::Values(ClosenessCase{"mp4", "v.mp4", 192, 4.5},
                                           ClosenessCase{"webm", "v.webm", 191, 5.0},
                                           ClosenessCase{"gif", "v.gif", 191, 4.5}),
                         test::NameByWhat());

TEST(RenderFormats, NoFramesWritesOnlyTheVideo) {
  // Those that need frames again keep copies beside the video while it is
  // made, and remove them.
  for (const std::vector<std::string>& more : {std::vector<std::string>{"--video", "v.gif"},
                                               {"--video", "v.gif", "--ping-pong"},
                                               {"--video", "v.mp4", "--ping-pong"}}) {
    // Each case gets a new directory, so the count below covers what this one run left.
    TempDir dir;
    std::vector<std::string> args = {"--to", "3", "--size", "32x24", "-q", "--no-frames"};
    args.insert(args.end(), more.begin(), more.end());
    const Outcome o = RunTool(dir, ExampleArgs(args));
    ASSERT_EQ(o.Status, 0) << o.Errors;
    // In all three lists more[1] is the video's name. One entry that is the video means no kept
    // copies and no empty folder stayed behind.
    EXPECT_EQ(FilesIn(dir.Path), 1u) << more[1];
    EXPECT_TRUE(fs::exists(dir / more[1]));
  }
}

// The frames a video needs again (a GIF's second pass, the way back of a
// ping-pong) are read back from the frame files in any of their formats, or
// from the copies kept without them: the same video each way.
TEST(RenderFormats, FramesReadBackGiveTheSameVideoAsNone) {
  for (const char* video : {"v.mp4", "v.gif"}) {
    TempDir dir;
    std::map<std::string, std::string> made;
    for (const std::vector<std::string>& way : {std::vector<std::string>{"-o", "tga"},
                                                {"-o", "png", "--frame-format", "png"},
                                                {"-o", "bmp", "--frame-format", "bmp"},
                                                {"--no-frames"}}) {
      // The ping-pong makes both kinds of video need earlier frames again, the MP4 for the way
      // back and the GIF for its second pass too.
      std::vector<std::string> args = {"--from", "5", "--to", "9", "--size", "45x31", "-q", "--ping-pong"};
      args.insert(args.end(), way.begin(), way.end());
      args.insert(args.end(), {"--video", video});
      const Outcome o = RunTool(dir, ExampleArgs(args));
      ASSERT_EQ(o.Status, 0) << o.Errors;
      // The first and last words of each way make four different keys: -otga, -opng, -obmp and
      // --no-frames--no-frames. With way[0] alone, three of them would overwrite one another.
      made[way[0] + way.back()] = ReadFile(dir / video);
      // Removed so that the next way has to make the file anew; otherwise a video left from before
      // could be read in its place.
      fs::remove(dir / video);
    }
    // The files are compared byte for byte, so a video must not hold anything that changes from
    // run to run, such as the time it was made.
    for (const auto& [way, bytes] : made) EXPECT_EQ(bytes, made.begin()->second) << video << " " << way;
  }
}

TEST(RenderFormats, SettingsNoEncoderTakesAreRefusedBeforeAnyFrameIsDrawn) {
  struct Case {
    std::vector<std::string> Args;
    const char* Says;
  };
  // Each value is past a limit of its container, not of the option: --fps takes up to 240, but a
  // GIF stops at 100, so 101 is refused for the GIF alone.
  for (const Case& c :
       {Case{{"--video", "v.gif", "--fps", "101"}, "--video: a GIF video shows 1 to 100 frames a second"},
        Case{{"--video", "v.mp4", "--size", "16385x8"},
             "--video: an MP4 video's frames are at most 16384 pixels wide and 16384 high"},
        Case{{"--video", "v.webm", "--size", "8x20000"},
             "--video: a WebM video's frames are at most 16384 pixels wide"}}) {
    TempDir dir;
    std::vector<std::string> args = {"--to", "2", "-q", "-o", "frames"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const Outcome o = RunTool(dir, ExampleArgs(args));
    // Status 2 stands for options that can't be used, as in the BadUsage cases; a run that fails
    // over a file ends with 1.
    EXPECT_EQ(o.Status, 2) << c.Says;
    // Searching backwards from position 0 can match at the very start only, so 0 means that the
    // text begins with this message.
    EXPECT_EQ(o.Errors.rfind(std::string("quelvane-render: ") + c.Says, 0), 0u) << o.Errors;
    // The refusal comes so early that not even the frames folder is made.
    EXPECT_TRUE(fs::is_empty(dir.Path)) << c.Says;
  }
}

// A program without its video module still renders; asked for a video it
// says what is missing, before drawing anything.
TEST(RenderFormats, AMissingVideoModuleIsNamed) {
  TempDir dir;
  // The program is copied alone, without libquelvane-video.so beside it, so loading the video
  // encoder fails here while the rest of the program works.
  fs::copy_file(QUELVANE_RENDER_TOOL, dir / "quelvane-render");
  const Outcome video =
      RunProgram(dir, dir / "quelvane-render",
                 ExampleArgs({"--to", "2", "--size", "32x24", "-q", "-o", "frames", "--video", "v.mp4"}));
  // Not 2, since the options themselves are valid.
  EXPECT_EQ(video.Status, 1);
  EXPECT_EQ(video.Errors.rfind("quelvane-render: v.mp4: Can't write the video file: the video encoder can't be loaded: "
                               "the module libquelvane-video.so is not installed (looked in ",
                               0),
            0u)
      << video.Errors;
  // The folder may be missing or empty; both mean that no frame was written. The exists test goes
  // first because is_empty throws on a path that doesn't exist.
  EXPECT_FALSE(fs::exists(dir / "frames") && !fs::is_empty(dir / "frames"));
  const Outcome frames =
      RunProgram(dir, dir / "quelvane-render", ExampleArgs({"--to", "2", "--size", "32x24", "-q", "-o", "frames"}));
  EXPECT_EQ(frames.Status, 0) << frames.Errors;
  // The second and last frame of the range, so the run without a video went through to its end.
  EXPECT_TRUE(fs::exists(dir / ("frames/" + FrameName(1))));
}

TEST(RenderFormats, AVideoThatCantBeWrittenFailsAndLeavesNothing) {
  TempDir dir;
  // A plain file where a folder is needed: nothing can be created below it, whatever rights the
  // test runs with.
  test::WriteFile(dir / "file.txt", "x");
  for (const char* video : {"file.txt/out.mp4", "missing/out.webm", "file.txt/out.gif"}) {
    const Outcome o =
        RunTool(dir, ExampleArgs({"--to", "2", "--size", "32x24", "-q", "-o", "frames", "--video", video}));
    EXPECT_EQ(o.Status, 1) << video;
    EXPECT_EQ(o.Errors.rfind(std::string("quelvane-render: ") + video + ": Can't write the video file: ", 0), 0u)
        << o.Errors;
  }
  // No frame was rendered for a video that couldn't be started.
  EXPECT_FALSE(fs::exists(dir / "frames") && !fs::is_empty(dir / "frames"));
  // What may remain is file.txt, and the frames folder if the tool had already made it.
  EXPECT_EQ(FilesIn(dir.Path), fs::exists(dir / "frames") ? 2u : 1u);
}

TEST(RenderFormats, AVideoCutShortByAFullDiskIsReportedAndRemoved) {
  for (const std::string video : {"v.mp4", "v.webm", "v.gif"}) {
    TempDir dir;
    Outcome o;
    {
      // The limit holds for the test's own process as well, so it gets a block of its own around
      // the run, and the outcome lives outside to be checked afterwards.
      test::FileSizeLimit limit(20000);  // the child inherits it
      // --no-frames is needed here: one 160x120 Targa frame is 18 + 57600 = 57618 bytes and would
      // break the limit itself, before the video did.
      o = RunTool(dir, ExampleArgs({"--size", "160x120", "-q", "--no-frames", "--video", video}));
    }
    EXPECT_EQ(o.Status, 1) << video;
    EXPECT_EQ(o.Errors.rfind("quelvane-render: " + video + ": Can't write the video file: ", 0), 0u) << o.Errors;
    // Neither the begun video nor any copies of frames may stay behind.
    EXPECT_TRUE(fs::is_empty(dir.Path)) << video;
  }
}

}  // namespace
}  // namespace quelvane

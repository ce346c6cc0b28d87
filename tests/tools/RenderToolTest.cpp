// The batch renderer as a script would run it.
#include <gtest/gtest.h>

#include "tests/support/TestNames.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FolderLock.h"
#include "tests/support/BitmapBytes.h"
#include "tests/support/TestFiles.h"
#include "tests/tools/ToolRunner.h"

namespace quelvane {
namespace {

using test::ReadFile;
using test::TempDir;

using test::Outcome;
using test::RunTool;

using test::ExampleArgs;
using test::Examples;

// The frames must not depend on how the work is shared among threads. The two runs also use the
// short and the long names of the same options, -j with --threads and -o with --out.
TEST(RenderTool, RendersTheExampleTheSameForOneAndSixteenThreads) {
  TempDir dir;
  const Outcome one = RunTool(dir, ExampleArgs({"-j", "1", "-o", "one", "--size", "320x240"}));
  const Outcome many = RunTool(dir, ExampleArgs({"--threads", "16", "--out", "many", "--size", "320x240"}));
  ASSERT_EQ(one.Status, 0) << one.Errors;
  ASSERT_EQ(many.Status, 0) << many.Errors;
  EXPECT_EQ(one.Errors, "");  // no progress bar when not on a terminal
  // The example has 30 frames, files 0 to 29, which is the range taken when neither --from nor
  // --to is given.
  for (int f = 0; f < 30; ++f) {
    // Eight digits, the ending and the closing zero take 13 characters.
    char name[16];
    std::snprintf(name, sizeof name, "%08d.tga", f);
    const std::string a = ReadFile(dir / ("one/" + std::string(name)));
    // 18 + 320 × 240 × 3 = 230418 bytes. Checking this first keeps two empty files from passing as
    // equal.
    ASSERT_EQ(a.size(), 18u + 320 * 240 * 3) << name;
    ASSERT_EQ(a, ReadFile(dir / ("many/" + std::string(name)))) << name;
  }
}

TEST(RenderTool, WritesTheChosenRangeIntoTheCurrentDirectory) {
  TempDir dir;
  const Outcome o =
      RunTool(dir, ExampleArgs({"--warp", "--from", "3", "--to", "4", "-b", Examples + "/final8.bmp", "-q"}));
  ASSERT_EQ(o.Status, 0) << o.Errors;
  EXPECT_TRUE(std::filesystem::exists(dir / "00000002.tga"));
  EXPECT_TRUE(std::filesystem::exists(dir / "00000003.tga"));
  // A default-made iterator is the end of any directory, so the distance to it is the number of
  // entries: the two frames and nothing else.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 2);
  // Without --size the example's frames are 320x200, so 18 + 192000 = 192018 bytes.
  EXPECT_EQ(std::filesystem::file_size(dir / "00000002.tga"), 18u + 320 * 200 * 3);
}

struct UsageCase {
  const char* what;
  std::vector<std::string> args;
  // GoogleTest finds this friend through its argument's type and prints the case's name in
  // messages, instead of the bytes of the struct.
  friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.what; }
};

class BadUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(BadUsage, ExitsWithStatusTwo) {
  TempDir dir;
  const Outcome o = RunTool(dir, GetParam().args);
  EXPECT_EQ(o.Status, 2) << o.Errors;
  EXPECT_NE(o.Errors.find("quelvane-render: "), std::string::npos) << o.Errors;
  // The arguments are refused before any output is made, even a folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path));
}

// Cases built with ExampleArgs have usable pictures and a project, so the option they add is what
// is at fault; the two written out leave out one needed file each. The example ends at frame 30,
// which makes 31 the first number past it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUsage,
    ::testing::Values(UsageCase{"unknown option", ExampleArgs({"--colour", "red"})},
                      UsageCase{"no start picture", {"-f", Examples + "/final24.bmp", Examples + "/faces.mrf"}},
                      UsageCase{"no project", {"-s", Examples + "/start24.bmp", "-f", Examples + "/final24.bmp"}},
                      UsageCase{"frame zero", ExampleArgs({"--from", "0"})},
                      UsageCase{"backwards range", ExampleArgs({"--from", "5", "--to", "3"})},
                      UsageCase{"past the last frame", ExampleArgs({"--to", "31"})},
                      UsageCase{"size without height", ExampleArgs({"--size", "320x"})},
                      UsageCase{"zero size", ExampleArgs({"--size", "0x200"})},
                      UsageCase{"size in words", ExampleArgs({"--size", "big"})},
                      UsageCase{"zero threads", ExampleArgs({"-j", "0"})},
                      UsageCase{"video of unknown kind", ExampleArgs({"--video", "out.avi"})},
                      UsageCase{"no frames and no video", ExampleArgs({"--no-frames"})},
                      UsageCase{"zero frame rate", ExampleArgs({"--video", "out.mp4", "--fps", "0"})},
                      UsageCase{"unknown frame format", ExampleArgs({"--frame-format", "jpg"})},
                      UsageCase{"unknown arithmetic", ExampleArgs({"--arithmetic", "exact"})}),
    test::NameByWhat());

// A number out of range is named with what it must be, in words.
TEST(RenderTool, SaysWhatANumberMustBe) {
  // Both sides of the --fps range are tried, 0 and 241. An option given by its short name is
  // reported under its long one, so -j expects --threads. The -3 after --to must be read as its
  // value, not as another option.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--from", "0"}, "--from must be 1 or more"},
      {{"--to", "-3"}, "--to must be 1 or more"},
      {{"-j", "0"}, "--threads must be 1 or more"},
      {{"--from", "two"}, "--from must be a whole number"},
      {{"--video", "out.mp4", "--fps", "0"}, "--fps must be from 1 to 240"},
      {{"--video", "out.mp4", "--fps", "241"}, "--fps must be from 1 to 240"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const Outcome o = RunTool(dir, ExampleArgs(c.args));
    EXPECT_EQ(o.Status, 2);
    // Compares the first line and lets others follow. If there is no newline, find gives npos and
    // substr keeps the whole text.
    EXPECT_EQ(o.Errors.substr(0, o.Errors.find('\n')), "quelvane-render: " + c.error);
  }
}

// FNV-1a of the frame files in the order of their names.
std::uint64_t FramesDigest(const std::filesystem::path& dir, int& frames) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
  // A directory is listed in no fixed order and the digest depends on the order, so the paths are
  // sorted; names of eight digits sort as their numbers do.
  std::sort(files.begin(), files.end());
  // The digest runs over the files' bytes as one stream, without their names or lengths, so the
  // number of files is handed back to be checked beside it.
  frames = static_cast<int>(files.size());
  std::uint64_t h = 0xcbf29ce484222325u;
  // The product wraps at 64 bits, as FNV-1a expects. The cast keeps a byte above 127 from being
  // extended with ones into the upper bits, which would give another digest where char is signed.
  for (const auto& f : files)
    for (const char c : ReadFile(f)) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return h;
}

// --arithmetic original writes the frames the renderer wrote before the
// precise arithmetic existed (digests taken from that renderer); the default
// is precise, and differs.
TEST(RenderTool, TheOriginalArithmeticWritesTheOriginalFrames) {
  const struct {
    std::vector<std::string> args;
    int frames;
    // Covers every byte of the frames, headers included, so any change to what --arithmetic
    // original writes shows here.
    std::uint64_t digest;
  } cases[] = {
      {ExampleArgs({"--size", "320x240"}), 30, 0x732ebbed35169101u},
      {{"-s", Examples + "/start8.bmp", "-f", Examples + "/final24.bmp", "-b", Examples + "/final8.bmp", "--warp",
        "--from", "5", "--to", "7", "--size", "333x197", Examples + "/faces.mrf"},
       3,
       0xf7512ffe3be671f5u},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::uint64_t digests[3];
    // The null entry stands for a run without the option, which shows what the default is.
    const char* arithmetic[3] = {"original", "precise", nullptr};
    for (int k = 0; k < 3; ++k) {
      std::vector<std::string> args = c.args;
      const std::string out = "out" + std::to_string(k);
      // Options go in at the front because the project file closes the list and has to stay last.
      args.insert(args.begin(), {"-q", "-o", out});
      if (arithmetic[k]) args.insert(args.begin(), {"--arithmetic", arithmetic[k]});
      const Outcome o = RunTool(dir, args);
      ASSERT_EQ(o.Status, 0) << o.Errors;
      int frames = 0;
      digests[k] = FramesDigest(dir / out, frames);
      EXPECT_EQ(frames, c.frames);
    }
    // Run 0 is original, 1 is precise and 2 is the default. The last comparison makes sure the
    // option has an effect: if both arithmetics drew the same frames, the one before it would
    // prove nothing about the default.
    EXPECT_EQ(digests[0], c.digest);
    EXPECT_EQ(digests[2], digests[1]);
    EXPECT_NE(digests[1], digests[0]);
  }
}

TEST(RenderTool, NamesTheFileThatCantBeUsed) {
  const std::string BmpReason =
      "not a Windows bitmap this program reads (40-byte header, 1, 4, 8 or 24 bits, uncompressed)";
  TempDir dir;
  // Starts with the PNG signature, so the file is reported as a PNG that ends early and not as an
  // unreadable bitmap.
  test::WriteFile(dir / "cut.png", "\x89PNG\r\n\x1a\n\x00\x00");
  test::WriteFile(dir / "bad.bmp", "BMnot really a bitmap");
  // Four bytes, which is the 4 in the message expected below: a project file needs at least 9.
  test::WriteFile(dir / "bad.mrf", "MRF\x01");
  // Its header asks for 3221127168 bytes of rows where 4 follow. The tool must answer with the
  // message below instead of trying to fill a picture of that size.
  test::WriteFile(dir / "hostile.bmp", test::HostileBmp());
  const std::string start = Examples + "/start24.bmp", final = Examples + "/final24.bmp";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-s", "missing.bmp", "-f", final, Examples + "/faces.mrf"},
       "quelvane-render: missing.bmp: Can't open the bitmap file\n"},
      {{"-s", start, "-f", "bad.bmp", Examples + "/faces.mrf"},
       "quelvane-render: bad.bmp: Couldn't create a bitmap from the file: " + BmpReason + "\n"},
      {{"-s", start, "-f", final, "-b", "bad.bmp", Examples + "/faces.mrf"},
       "quelvane-render: bad.bmp: Couldn't create a bitmap from the file: " + BmpReason + "\n"},
      {{"-s", "hostile.bmp", "-f", final, Examples + "/faces.mrf"},
       "quelvane-render: hostile.bmp: Couldn't create a bitmap from the file: the file ends after 4 of the "
       "3221127168 bytes of its rows; at most 1 MiB may be missing\n"},
      {{"-s", start, "-f", final, "bad.mrf"},
       "quelvane-render: bad.mrf: not a valid project file: the file ends after 4 of at least 9 bytes\n"},
      {{"-s", start, "-f", final, "missing.mrf"},
       "quelvane-render: missing.mrf: not a valid project file: the file can't be opened\n"},
      {{"-s", "cut.png", "-f", final, Examples + "/faces.mrf"},
       "quelvane-render: cut.png: Couldn't create a bitmap from the file: PNG: the file ends early\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTool(dir, c.args);
    // Status 1, because the arguments are well formed and a file they name is at fault.
    EXPECT_EQ(o.Status, 1);
    // The whole error output is compared, so one line names the file as it was given, and nothing
    // else is printed.
    EXPECT_EQ(o.Errors, c.message);
  }
}

TEST(RenderTool, WarnsOfAShortBitmapAndAProjectWithBytesAfterItsEnd) {
  TempDir dir;
  // The example's Start picture without its top three rows.
  std::string shortStart = ReadFile(Examples + "/start24.bmp");
  // In a bitmap file the width starts at byte 18 and the height at byte 22, lowest byte first. Two
  // bytes of each are enough for sides up to 65535.
  const std::int32_t width = static_cast<unsigned char>(shortStart[18]) | static_cast<unsigned char>(shortStart[19])
                                                                              << 8;
  const std::int32_t height = static_cast<unsigned char>(shortStart[22]) | static_cast<unsigned char>(shortStart[23])
                                                                               << 8;
  // Bitmap rows are padded to a multiple of four bytes: 97 pixels take 291 bytes and fill 292.
  const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
  // Rows are stored bottom first, so cutting the end of the file takes away the top ones.
  shortStart.resize(shortStart.size() - 3 * rowBytes);
  test::WriteFile(dir / "short.bmp", shortStart);
  test::WriteFile(dir / "long.mrf", ReadFile(Examples + "/faces.mrf") + "extra");
  // The size without the five added bytes, since the warning names where the project's own data
  // ends.
  const std::size_t projectSize = ReadFile(Examples + "/faces.mrf").size();
  const Outcome o = RunTool(dir, {"-s", "short.bmp", "-f", Examples + "/final24.bmp", "--from", "1", "--to", "1", "-o",
                                  "frames", "long.mrf"});
  EXPECT_EQ(o.Status, 0) << o.Errors;
  // Both lines are warnings: the status stays 0 and the frame is still written. The picture's
  // comes before the project's.
  EXPECT_EQ(o.Errors, "quelvane-render: short.bmp: The bitmap file is short: 3 of its " + std::to_string(height) +
                          " rows are missing and were filled with zeros.\n"
                          "quelvane-render: long.mrf: the file goes on past the " +
                          std::to_string(projectSize) + " bytes its counts give; the rest was not read\n");
  EXPECT_TRUE(std::filesystem::exists(dir.Path / "frames/00000000.tga"));
}

TEST(RenderTool, StopsAtOnceWhenAnotherRunIsWritingToItsFolder) {
  TempDir dir;
  // The folder has to be there before the test can lock it, ahead of the tool's own run.
  std::filesystem::create_directory(dir.Path / "frames");
  TFolderLock other;  // another run's, as a second quelvane-render holds it
  // The lock is held by this process and must be seen by the tool, which runs as another one.
  ASSERT_EQ(other.Lock(dir / "frames"), TFolderLock::TResult::Locked);
  const Outcome o = RunTool(dir, ExampleArgs({"-o", "frames", "--to", "2"}));
  EXPECT_EQ(o.Status, 1);
  EXPECT_EQ(o.Errors, "quelvane-render: another run is writing frames to frames\n");
  // Checked while the lock is still held, so the lock itself puts no file in the folder either.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path / "frames"));
  // The same command must work once the lock is gone, which shows that the lock was the reason for
  // the refusal.
  other.Unlock();
  const Outcome again = RunTool(dir, ExampleArgs({"-o", "frames", "--to", "2"}));
  EXPECT_EQ(again.Status, 0) << again.Errors;
  EXPECT_TRUE(std::filesystem::exists(dir.Path / "frames/00000001.tga"));
}

TEST(RenderTool, AFrameThatCantBeWrittenFailsTheRunAtTheEnd) {
  TempDir dir;
  Outcome o;
  {
    // At 320x200 a frame takes 192018 bytes, well over the limit.
    test::FileSizeLimit limit(100000);  // the child inherits it: every frame is too big
    // Without --to the range runs to the last frame, so frames 29 and 30 are drawn as files 28 and
    // 29.
    o = RunTool(dir, ExampleArgs({"--from", "29", "-o", "frames"}));
  }
  EXPECT_EQ(o.Status, 1);
  // The first failure doesn't stop the run: both frames are tried, and both are reported in frame
  // order.
  EXPECT_EQ(o.Errors,
            "quelvane-render: frames/00000028.tga: Can't write Targa file\n"
            "quelvane-render: frames/00000029.tga: Can't write Targa file\n");
  // The part of a frame that did fit is removed, so no cut file can be taken for a finished one.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "frames"));
}

TEST(RenderTool, HelpAndVersionExitZero) {
  TempDir dir;
  // Neither call names a picture or a project, so these options must be answered before the needed
  // arguments are checked.
  EXPECT_EQ(RunTool(dir, {"--help"}).Status, 0);
  EXPECT_EQ(RunTool(dir, {"--version"}).Status, 0);
}

}  // namespace
}  // namespace quelvane

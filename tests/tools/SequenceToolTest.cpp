// quelvane-render with output frames of its own and through several
// pictures, run as a script would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "imageio/PictureReader.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/tools/ToolRunner.h"

namespace quelvane {
namespace {

using test::Outcome;
using test::ReadFile;
using test::RunProgram;
using test::RunTool;
using test::TempDir;
using test::WriteFile;

namespace fs = std::filesystem;

// Gives the eight-digit, zero-padded name of an output frame, so frame 7 is 00000007.tga. Numbers
// count from 0, unlike the tool's --from and --to, which count from 1.
std::string FrameName(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "%08d.tga", frame);
  return name;
}

// A folder that doesn't exist counts as 0 files, so a run that wrote nothing fails a comparison
// instead of throwing from directory_iterator. Subfolders count as one entry each and aren't
// entered.
int FilesIn(const fs::path& dir) {
  return fs::exists(dir) ? static_cast<int>(std::distance(fs::directory_iterator(dir), {})) : 0;
}

// Frames ffprobe counts in a video.
int VideoFrames(const TempDir& dir, const std::string& name) {
  // ffprobe decodes the first video stream and prints just the count. The name is relative, as
  // RunProgram changes to dir first.
  const Outcome o = RunProgram(dir, "ffprobe",
                               {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                "stream=nb_read_frames", "-of", "default=noprint_wrappers=1:nokey=1", name});
  EXPECT_EQ(o.Status, 0) << "ffprobe (from Debian's ffmpeg package): " << o.Errors;
  // stoi stops at the newline after the digits. The -1 of a failed run can't equal a real count,
  // so the caller's comparison fails too.
  return o.Status == 0 ? std::stoi(o.Output) : -1;
}

// Four pictures, a.bmp to d.bmp, and three legs between them: each a
// project of four frames whose middle point goes on from where the leg
// before left it, so the legs meet in the same frame.
class Sequence : public ::testing::Test {
 protected:
  // Builds the pictures, the three projects and the sequence file afresh for each test. An ASSERT
  // failing here ends SetUp, and googletest then skips the test's body.
  void SetUp() override {
    const char* names[] = {"a.bmp", "b.bmp", "c.bmp", "d.bmp"};
    // The third argument is 0, 60, 120 and 180, which fits a byte and differs for each picture.
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(TBmpFile().Write(Dir / names[i], *test::Gradient(48, 36, static_cast<std::uint8_t>(60 * i))));
    // One pixel narrower than the other four, for the case that mixes picture sizes within a
    // sequence.
    ASSERT_TRUE(TBmpFile().Write(Dir / "small.bmp", *test::Gradient(47, 36)));
    // Four positions bound three legs: leg n moves from middle[n] to middle[n + 1], which is also
    // where leg n + 1 starts.
    const std::int16_t middle[][2] = {{8192, 8192}, {4000, 9000}, {12000, 5000}, {9000, 12500}};
    for (int leg = 0; leg < 3; ++leg) {
      test::MeshBuilder b(4);
      TCtrlPoint& tl = b.Point(0, 0);
      TCtrlPoint& tr = b.Point(test::MeshBuilder::Edge, 0);
      TCtrlPoint& bl = b.Point(0, test::MeshBuilder::Edge);
      TCtrlPoint& br = b.Point(test::MeshBuilder::Edge, test::MeshBuilder::Edge);
      // The position given here is a placeholder, since the loop below sets the point in each of
      // the four frames. The corners are left where they were made.
      TCtrlPoint& m = b.Point(0, 0);
      // Multiplying before dividing by 3 makes the last frame exact. In leg 0, x goes 8192, 6795,
      // 5398, 4000: the step -4192 * f / 3 is cut towards zero in between but is the full -4192 at
      // f = 3. Dividing first would leave the legs' ends slightly apart.
      for (std::int16_t f = 0; f < 4; ++f)
        test::MeshBuilder::Set(
            m, f, static_cast<std::int16_t>(middle[leg][0] + (middle[leg + 1][0] - middle[leg][0]) * f / 3),
            static_cast<std::int16_t>(middle[leg][1] + (middle[leg + 1][1] - middle[leg][1]) * f / 3));
      // Four triangles fan out around the middle point and together cover the square between the
      // corners.
      b.Triangle(tl, tr, m);
      b.Triangle(tr, br, m);
      b.Triangle(br, bl, m);
      b.Triangle(bl, tl, m);
      ASSERT_TRUE(b.Mesh->Save(Dir / ("leg" + std::to_string(leg) + ".mrf")));
    }
    // The comment line and the blank line are there to be skipped by the tool. Names are relative,
    // which works because the tool runs inside Dir.
    WriteFile(Dir / "legs.txt",
              "# a into b into c into d\nleg0.mrf a.bmp b.bmp\nleg1.mrf b.bmp c.bmp\n\nleg2.mrf c.bmp d.bmp\n");
  }
  // Runs the renderer in Dir with a small output size added to the arguments. args is taken by
  // value, so the caller's list stays as it was.
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--size", "64x40", "-q"});
    return RunTool(Dir, args);
  }
  TempDir Dir;
};

// Renders the sequence in one run, then each leg by itself, and compares the frame files byte by
// byte.
TEST_F(Sequence, NumbersTheLegsFramesStraightThroughAndWritesEachJoinOnce) {
  const Outcome o = Run({"--sequence", "legs.txt", "--frames", "5", "-o", "all", "--video", "all.mp4"});
  ASSERT_EQ(o.Status, 0) << o.Errors;
  // Each leg adds its five frames less the one it shares with the leg before, and the first leg's
  // opening frame is added once: 3 * 4 + 1 = 13. The --frames value replaces the projects' own
  // four.
  EXPECT_EQ(FilesIn(Dir.Path / "all"), 3 * (5 - 1) + 1);
  EXPECT_EQ(VideoFrames(Dir, "all.mp4"), 13);
  // Each leg alone, as a project of its own.
  for (int leg = 0; leg < 3; ++leg) {
    // Each leg gets a folder of its own, leg0 to leg2, next to the project files leg0.mrf to
    // leg2.mrf.
    const std::string pictures[] = {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}, out = "leg" + std::to_string(leg);
    const Outcome alone = Run({"-s", pictures[leg], "-f", pictures[leg + 1], "--frames", "5", "-o", out,
                               "leg" + std::to_string(leg) + ".mrf"});
    ASSERT_EQ(alone.Status, 0) << alone.Errors;
  }
  // Leg 0 is compared from its frame 0, later legs from frame 1, because their frame 0 is the join
  // already written. Frame 3 of leg 2 is therefore frame 4 * 2 + 3 = 11 of the whole.
  for (int leg = 0; leg < 3; ++leg)
    for (int j = leg == 0 ? 0 : 1; j < 5; ++j)
      EXPECT_EQ(ReadFile(Dir / ("all/" + FrameName(4 * leg + j))),
                ReadFile(Dir / ("leg" + std::to_string(leg) + "/" + FrameName(j))))
          << "leg " << leg << " frame " << j;
  // A join is the last frame of the one leg and the first of the next.
  for (int join : {1, 2})
    EXPECT_EQ(ReadFile(Dir / ("leg" + std::to_string(join - 1) + "/" + FrameName(4))),
              ReadFile(Dir / ("leg" + std::to_string(join) + "/" + FrameName(0))))
        << "join " << join;
}

// Without --frames the legs keep the four frames of their projects, so the sequence has 10 frames
// in both runs here.
TEST_F(Sequence, RunsTheWholeSequenceBackAndTakesARangeOfIt) {
  const Outcome o = Run({"--sequence", "legs.txt", "--no-frames", "--video", "back.mp4", "--ping-pong"});
  ASSERT_EQ(o.Status, 0) << o.Errors;
  // The way back leaves out the last frame and the first, which would otherwise show twice in a
  // row when the video loops: 10 + 8 = 18.
  EXPECT_EQ(VideoFrames(Dir, "back.mp4"), 2 * 10 - 2);  // 3 × (4 − 1) + 1 = 10 frames there
  const Outcome range = Run({"--sequence", "legs.txt", "--from", "3", "--to", "8", "-o", "range", "--shape-timing",
                             "ease-in-out", "--colour-timing", "sigmoid:5"});
  ASSERT_EQ(range.Status, 0) << range.Errors;
  // Both ends of the range are included: 3, 4, 5, 6, 7 and 8.
  EXPECT_EQ(FilesIn(Dir.Path / "range"), 6);
  // Files in a range keep their number in the whole sequence rather than starting again at 0.
  // Frame 3 counted from 1 is file 00000002.tga, and frame 8 is 00000007.tga.
  EXPECT_TRUE(fs::exists(Dir / ("range/" + FrameName(2))));
  EXPECT_TRUE(fs::exists(Dir / ("range/" + FrameName(7))));
}

// Three photos with face points made for each pair: the legs of the one
// run are the runs of each pair alone, joined once.
TEST(FacesThroughSeveralPictures, AreTheirPairsRunsJoined) {
  TempDir dir;
  const std::string portrait = std::string(QUELVANE_TEST_DATA) + "/faces/astronaut.png";
  // The portrait, then mirrored, then darker: three faces in the same place.
  const TPictureLoad load = LoadPicture(portrait);
  // Must stop the test here, as the picture is dereferenced on the next line.
  ASSERT_TRUE(load.Picture);
  const TDib& p = *load.Picture;
  TDib24 mirrored(p.Width(), p.Height()), darker(p.Width(), p.Height());
  for (std::int16_t y = 0; y < p.Height(); ++y)
    for (std::int16_t x = 0; x < p.Width(); ++x) {
      const TRgb c = p.ReadPixel(x, y);
      // Column 0 goes to column Width - 1 and back, while rows stay in place.
      mirrored.WritePixel(static_cast<std::int16_t>(p.Width() - 1 - x), y, c);
      // Whole-number halving per channel, so 201 becomes 100 and nothing can leave the byte's
      // range.
      darker.WritePixel(x, y,
                        TRgb{static_cast<std::uint8_t>(c.Blue / 2), static_cast<std::uint8_t>(c.Green / 2),
                             static_cast<std::uint8_t>(c.Red / 2)});
    }
  ASSERT_TRUE(TBmpFile().Write(dir / "b.bmp", mirrored));
  ASSERT_TRUE(TBmpFile().Write(dir / "c.bmp", darker));
  const std::vector<std::string> common = {"--frames", "4", "--size", "64x64", "-q"};
  // Adds the shared options to its own copy of the arguments. The single run and the pair runs
  // must use the same frame count and size, or their files couldn't match.
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.end(), common.begin(), common.end());
    return RunTool(dir, args);
  };
  // With --faces the pictures are listed directly, and no project or sequence file is given.
  const Outcome all = run({"--faces", portrait, "b.bmp", "c.bmp", "-o", "all", "--video", "all.mp4"});
  ASSERT_EQ(all.Status, 0) << all.Errors;
  // Two legs of four frames sharing one join: 2 * 3 + 1 = 7.
  EXPECT_EQ(FilesIn(dir.Path / "all"), 2 * (4 - 1) + 1);
  EXPECT_EQ(VideoFrames(dir, "all.mp4"), 7);
  ASSERT_EQ(run({"--faces", "-s", portrait, "-f", "b.bmp", "-o", "ab"}).Status, 0);
  ASSERT_EQ(run({"--faces", "-s", "b.bmp", "-f", "c.bmp", "-o", "bc"}).Status, 0);
  // The join is the first leg's last frame. (Each pair's triangles are its
  // own, so the second leg's frame 0 shows the same picture through other
  // triangles, which the coefficients' truncation may shift by a pixel.)
  for (int j = 0; j < 4; ++j)
    EXPECT_TRUE(ReadFile(dir / ("all/" + FrameName(j))) == ReadFile(dir / ("ab/" + FrameName(j)))) << "frame " << j;
  // Frame j of the second pair is frame 3 + j of the whole, so its frames 1 to 3 are files 4 to 6.
  // Comparing inside EXPECT_TRUE keeps the files' bytes out of the failure message.
  for (int j = 1; j < 4; ++j)
    EXPECT_TRUE(ReadFile(dir / ("all/" + FrameName(3 + j))) == ReadFile(dir / ("bc/" + FrameName(j))))
        << "frame " << 3 + j;
}

struct BadCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* Name;
  std::string Legs;  // the sequence file; empty: none
  std::vector<std::string> Args;
  // In these cases 2 stands for arguments or a sequence line that can't be understood, and 1 for
  // files that are missing or don't fit together.
  int Status;
  // A part of the expected error text, not the whole of it.
  const char* Says;
};

// Deriving from Sequence puts the good pictures, projects and legs.txt in place, so each case has
// just the one fault it names.
class BadSequence : public Sequence, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSequence, ExitsWithTheReasonAndWritesNothing) {
  const BadCase& c = GetParam();
  // Cases without text of their own refer to legs.txt, or to no sequence file that exists.
  if (!c.Legs.empty()) WriteFile(Dir / "bad.txt", c.Legs);
  std::vector<std::string> args = c.Args;
  // Asks for frames and a video at once, so that the absence of both below means something.
  args.insert(args.end(), {"-o", "out", "--video", "out.mp4"});
  const Outcome o = Run(args);
  EXPECT_EQ(o.Status, c.Status) << o.Errors;
  EXPECT_NE(o.Errors.find(c.Says), std::string::npos) << o.Errors;
  // Not even the folder may be there: the tool has to find the problem before it creates its
  // output.
  EXPECT_FALSE(fs::exists(Dir / "out"));
  EXPECT_FALSE(fs::exists(Dir / "out.mp4"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSequence,
    ::testing::Values(
        BadCase{"OneFrame", "", {"--sequence", "legs.txt", "--frames", "1"}, 2, "--frames"},
        BadCase{"TooManyFrames", "", {"--sequence", "legs.txt", "--frames", "100001"}, 2, "--frames"},
        BadCase{"AnUnknownCurve",
                "",
                {"--sequence", "legs.txt", "--shape-timing", "bounce"},
                2,
                "--shape-timing: unknown timing 'bounce'"},
        BadCase{"ASigmoidWithoutSteepness",
                "",
                {"--sequence", "legs.txt", "--colour-timing", "sigmoid:"},
                2,
                "as sigmoid:K"},
        BadCase{"AMissingPicture",
                "leg0.mrf a.bmp b.bmp\nleg1.mrf b.bmp gone.bmp\n",
                {"--sequence", "bad.txt"},
                1,
                "bad.txt:2: "},
        BadCase{"AMissingProject",
                "leg0.mrf a.bmp b.bmp\n\n\ngone.mrf b.bmp c.bmp\n",
                {"--sequence", "bad.txt"},
                1,
                "bad.txt:4: "},
        BadCase{"AnotherPictureSize",
                "leg0.mrf a.bmp b.bmp\nleg1.mrf b.bmp small.bmp\n",
                {"--sequence", "bad.txt"},
                1,
                "bad.txt:2: "},
        BadCase{"ALineWithoutItsFinalPicture",
                "leg0.mrf a.bmp b.bmp\nleg1.mrf b.bmp\n",
                {"--sequence", "bad.txt"},
                2,
                "bad.txt:2: expected PROJECT START FINAL [BACKGROUND]"},
        BadCase{"NoSequenceFile", "", {"--sequence", "none.txt"}, 1, "none.txt: can't open the sequence file"},
        BadCase{"ASequenceAndAProject", "", {"--sequence", "legs.txt", "leg0.mrf"}, 2, "excludes"},
        BadCase{"NeitherSequenceNorProject", "", {"-s", "a.bmp", "-f", "b.bmp"}, 2, "PROJECT.mrf is required"},
        BadCase{"ARangePastTheSequence", "", {"--sequence", "legs.txt", "--to", "11"}, 2, "outside 1..10"}),
    [](const auto& test_info) { return std::string(test_info.param.Name); });

}  // namespace
}  // namespace quelvane

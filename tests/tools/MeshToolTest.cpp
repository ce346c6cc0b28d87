// quelvane-mesh as a script would run it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "project/MorphMesh.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/TestFiles.h"
#include "tests/tools/ToolRunner.h"

namespace quelvane {
namespace {

using test::Examples;
using test::MeshBuilder;
using test::Outcome;
using test::RunProgram;
using test::TempDir;

// Runs the mesh and render tools as programs, each test in a fresh directory, and checks the exit
// status, the printed text and the files left behind. Projects come either from a tool or from
// MeshBuilder, and the tools' results are loaded back to compare counts with what was printed. The
// statuses expected are 0 for success, 1 for input that can't be used or a mesh that fails the
// check, and 2 for a wrong command line.
const std::string Portrait = std::string(QUELVANE_TEST_DATA) + "/faces/astronaut.png";

// Relative names in args are resolved in dir, which is why tests pass "face.mrf" to the tool and
// then read dir / "face.mrf".
Outcome RunMesh(const TempDir& dir, const std::vector<std::string>& args) {
  return RunProgram(dir, QUELVANE_MESH_TOOL, args);
}

// The 30 frames are only a starting value; Load replaces them with the file's own count. A failed
// load is recorded without stopping the test, and the mesh is still returned, so callers needn't
// test for null.
std::unique_ptr<TMorphMesh> Read(const std::string& path) {
  auto mesh = TMorphMesh::Create(nullptr, 30);
  std::string why;
  if (!mesh->Load(path, &why)) ADD_FAILURE() << path << ": " << why;
  return mesh;
}

TEST(MeshTool, MakesAProjectFromTwoFacePhotos) {
  TempDir dir;
  const Outcome o = RunMesh(dir, {"faces", Portrait, Portrait, "-o", "face.mrf", "--frames", "12"});
  ASSERT_EQ(o.Status, 0) << o.Errors;
  EXPECT_EQ(o.Errors, "");
  // rfind with position 0 can match only at the start, so this is a prefix test; the triangle
  // count that follows is left open.
  EXPECT_EQ(o.Output.rfind("Found a face in both pictures and added 76 points; Triangulate made ", 0), 0u) << o.Output;
  const auto mesh = Read(dir / "face.mrf");
  EXPECT_EQ(mesh->FrameCount(), 12);
  EXPECT_EQ(mesh->PointCount(), 76);
  EXPECT_GT(mesh->TriangleCount(), 100);
  const Outcome check = RunMesh(dir, {"check", "face.mrf"});
  EXPECT_EQ(check.Status, 0) << check.Errors;
  EXPECT_EQ(check.Output, "No triangle turns over\n");
}

TEST(MeshTool, BorderThenTriangulateCoversTheExamplesPicture) {
  TempDir dir;
  const Outcome border = RunMesh(dir, {"border", Examples + "/faces.mrf", "-o", "border.mrf"});
  ASSERT_EQ(border.Status, 0) << border.Errors;
  const auto before = Read(Examples + "/faces.mrf");
  const auto bordered = Read(dir / "border.mrf");
  // The number printed is checked against the growth in points between the two files, so the test
  // holds no count of its own that depends on the example.
  const int added = bordered->PointCount() - before->PointCount();
  EXPECT_EQ(border.Output, "Added " + std::to_string(added) + " border points\n");
  EXPECT_GT(added, 0);
  // The border step adds points only; joining them up is left to triangulate.
  EXPECT_EQ(bordered->TriangleCount(), before->TriangleCount());
  const Outcome tri = RunMesh(dir, {"triangulate", "border.mrf", "--out", "tri.mrf"});
  ASSERT_EQ(tri.Status, 0) << tri.Errors;
  const auto triangulated = Read(dir / "tri.mrf");
  EXPECT_EQ(triangulated->PointCount(), bordered->PointCount());
  EXPECT_EQ(tri.Output, "Triangulate made " + std::to_string(triangulated->TriangleCount()) + " triangles\n");
  EXPECT_EQ(RunMesh(dir, {"check", "tri.mrf"}).Status, 0);
}

TEST(MeshTool, CheckListsEveryTurnoverAndFails) {
  TempDir dir;
  MeshBuilder b(4);
  TCtrlPoint& a = b.Point(0, 0);
  TCtrlPoint& c = b.Point(1000, 0);
  TCtrlPoint& d = b.Point(500, 900);
  // Twice the signed area of (a, c, d) is 1000 * 900 = 900000 in frames 0 to 2 and -900000 in
  // frame 3, so the turnover lies between frames 2 and 3.
  MeshBuilder::Set(d, 3, 500, -900);
  b.Triangle(a, c, d);
  // Wound the other way from the first triangle, but the same in every frame: only a change of
  // direction counts, so this one must not be listed.
  b.Triangle(a, b.Point(0, 900), c);
  ASSERT_TRUE(b.Mesh->Save(dir / "flip.mrf"));
  const Outcome o = RunMesh(dir, {"check", "flip.mrf"});
  EXPECT_EQ(o.Status, 1);
  EXPECT_EQ(o.Output, "Triangle 0 turns over between frames 2 and 3\n");
}

TEST(MeshTool, ReportsWhatItCannotUse) {
  TempDir dir;
  // A smooth colour ramp is a valid picture with no face in it, so the run gets past reading and
  // fails at the search.
  TDib24 gradient(200, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      gradient.WritePixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          TRgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90});
  ASSERT_TRUE(TBmpFile().Write(dir / "plain.bmp", gradient));
  std::string junk = "not a project";
  test::WriteFile(dir / "junk.mrf", junk);
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Errors;  // the start of what it says
  };
  // Messages that end in a newline are given whole; the others stop where the wording comes from a
  // library or the system, or where more help text may follow.
  const TCase cases[] = {
      {{"faces", Portrait, dir / "plain.bmp", "-o", "x.mrf"}, 1, "quelvane-mesh: No face found in the Final picture\n"},
      {{"faces", dir / "none.png", Portrait, "-o", "x.mrf"}, 1, "quelvane-mesh: "},
      {{"triangulate", "junk.mrf", "-o", "x.mrf"},
       1,
       "quelvane-mesh: junk.mrf: not a valid project file: the file does not begin with \"MRF\"\n"},
      {{"check", "missing.mrf"}, 1, "quelvane-mesh: missing.mrf: not a valid project file: "},
      {{}, 2, "quelvane-mesh: A subcommand is required"},
      {{"faces", Portrait, Portrait}, 2, "quelvane-mesh: --out is required"},
      {{"faces", Portrait, Portrait, "-o", "x.mrf", "--frames", "43"},
       2,
       "quelvane-mesh: --frames must be from 1 to 42"},
      {{"border", "a.mrf", "b.mrf", "-o", "c.mrf"}, 2, "quelvane-mesh: "},
  };
  for (const TCase& c : cases) {
    const Outcome o = RunMesh(dir, c.Args);
    EXPECT_EQ(o.Status, c.Status) << o.Errors;
    EXPECT_EQ(o.Errors.rfind(c.Errors, 0), 0u) << o.Errors;
    // x.mrf is the output name in the cases above, so a refused run must not leave a project
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.mrf"));
  }
  ::setenv("QUELVANE_FACE_MODEL", "/nonexistent/model.dat", 1);
  // The tool inherits the variable set just above. It is unset right after the run so that later
  // tests find the real model again.
  const Outcome o = RunMesh(dir, {"faces", Portrait, Portrait, "-o", "x.mrf"});
  ::unsetenv("QUELVANE_FACE_MODEL");
  EXPECT_EQ(o.Status, 1);
  EXPECT_EQ(o.Errors,
            "quelvane-mesh: Face points need the face model file /nonexistent/model.dat; install the package "
            "libdlib-data\n");
}

// Two photos become a video in one command, frame for frame what rendering
// quelvane-mesh's project gives.
TEST(RenderFaces, MakesTheMeshOnTheFlyAndTheVideo) {
  TempDir dir;
  const std::vector<std::string> pictures = {"-s", Portrait, "-f", Portrait, "--size", "128x128"};
  // Puts the shared pictures and size in front of each run's own arguments, so that the two
  // renderings differ only in where the mesh comes from.
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), pictures.begin(), pictures.end());
    return more;
  };
  const Outcome faces = test::RunTool(dir, with({"--faces", "--frames", "4", "-o", "a", "--video", "face.mp4"}));
  ASSERT_EQ(faces.Status, 0) << faces.Errors;
  EXPECT_EQ(faces.Errors, "");
  // The frame count must match the 4 of the run above, or the two sets of frames couldn't be
  // compared one to one.
  ASSERT_EQ(RunMesh(dir, {"faces", Portrait, Portrait, "-o", "face.mrf", "--frames", "4"}).Status, 0);
  const Outcome project = test::RunTool(dir, with({"-o", "b", "face.mrf"}));
  ASSERT_EQ(project.Status, 0) << project.Errors;
  for (int f = 0; f < 4; ++f) {
    const std::string name = "/0000000" + std::to_string(f) + ".tga";
    const std::string a = test::ReadFile(dir / ("a" + name));
    // An 18-byte Targa header and 128 * 128 pixels of 3 bytes make 49170 bytes. The size is
    // checked first because ReadFile gives an empty string for a missing file, and two missing
    // files would compare equal.
    ASSERT_EQ(a.size(), 18u + 128 * 128 * 3) << name;
    EXPECT_EQ(a, test::ReadFile(dir / ("b" + name))) << name;
  }
  // With -count_frames ffprobe decodes the stream and counts what it gets, so the 4 doesn't rest
  // on a number stored in the container.
  const Outcome probe = RunProgram(dir, "ffprobe",
                                   {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                    "stream=nb_read_frames", "-of", "csv=p=0", "face.mp4"});
  EXPECT_EQ(probe.Output, "4\n") << probe.Errors;
}

TEST(RenderFaces, WarnsOfTrianglesThatTurnOverAndRendersAllTheSame) {
  TempDir dir;
  MeshBuilder b(4);
  TCtrlPoint& a = b.Point(0, 0);
  TCtrlPoint& c = b.Point(16000, 0);
  TCtrlPoint& d = b.Point(8000, 9000);
  MeshBuilder::Set(d, 2, 8000, 4000);
  MeshBuilder::Set(d, 3, 8000, 100);
  b.Triangle(a, c, d);
  // Twice the signed area of (a, c, d) falls from 16000 * 9000 = 144000000 to 16000 * 4000 =
  // 64000000 in frame 2, still positive. In frame 3 it is 0 * 100 - 200 * 8000 = -1600000, so the
  // triangle shrinks first and turns over only in the last step.
  MeshBuilder::Set(c, 3, 0, 200);
  ASSERT_TRUE(b.Mesh->Save(dir / "flip.mrf"));
  const Outcome o = test::RunTool(dir, {"-s", Portrait, "-f", Portrait, "--size", "32x32", "-q", "flip.mrf"});
  EXPECT_EQ(o.Status, 0) << o.Errors;
  EXPECT_EQ(o.Errors, "quelvane-render: flip.mrf: Triangle 0 turns over between frames 2 and 3\n");
  // Frame 3 is the last of the four, so its file shows that the warning didn't cut the run short.
  EXPECT_TRUE(std::filesystem::exists(dir / "00000003.tga"));
}

TEST(RenderFaces, RefusesWhatCannotWork) {
  TempDir dir;
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Errors;
  };
  const std::string gradient = Examples + "/start8.bmp";
  // The place of x.mrf decides the message: after --faces it is taken as a picture, and one is too
  // few; before it, it is taken as a project, which can't be combined with --faces.
  const TCase cases[] = {
      {{"-s", Portrait, "-f", gradient, "--faces"},
       1,
       "quelvane-render: --faces: No face found in the Final picture\n"},
      {{"-s", Portrait, "-f", Portrait, "--faces", "x.mrf"},
       2,
       "quelvane-render: --faces: give two or more pictures after it, or none and the pictures with -s and -f\n"},
      {{"-s", Portrait, "-f", Portrait, "x.mrf", "--faces"},
       2,
       "quelvane-render: --faces makes the project: give no PROJECT.mrf with it\n"},
      {{"--faces", Portrait},
       2,
       "quelvane-render: --faces: give two or more pictures after it, or none and the pictures with -s and -f\n"},
      {{"-s", Portrait, "-f", Portrait},
       2,
       "quelvane-render: PROJECT.mrf is required (or --faces, to make one from the pictures)\n"},
      {{"-s", Portrait, "-f", Portrait, "--faces", "--frames", "1"},
       2,
       "quelvane-render: --frames must be from 2 to 100000\nRun with --help for more information.\n"},
  };
  for (const TCase& c : cases) {
    const Outcome o = test::RunTool(dir, c.Args);
    EXPECT_EQ(o.Status, c.Status) << o.Errors;
    // Compared whole, not by prefix as in ReportsWhatItCannotUse, so extra output fails too.
    EXPECT_EQ(o.Errors, c.Errors);
    // Without -o the frames go to the working directory, so the first one would appear here if
    // rendering had begun.
    EXPECT_FALSE(std::filesystem::exists(dir / "00000000.tga"));
  }
}

}  // namespace
}  // namespace quelvane

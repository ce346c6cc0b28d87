/*
 * Checks the project file byte by byte, saving to strings, sinks and files and loading from
 * memory, paths and a pipe. The layout is the three letters MRF, then little-endian 16-bit values:
 * the frame count, the point count, the x and y positions with points in slot order, the triangle
 * count and three point slots per triangle. Many refusal cases spoil one place of GoodFile through
 * With or substr. A refused load leaves the project, its selection and its pending points as they
 * were and can give its reason in an optional string.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TestNames.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "platform/ByteSink.h"
#include "platform/ByteSource.h"
#include "tests/project/MeshFixture.h"
#include "tests/support/SyncRecorder.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::MeshTest;
using test::ReadFile;
using test::TempDir;

// Pushes the values one at a time because a string literal turned into a std::string would end at
// its first zero byte, and these files are full of them.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST_F(MeshTest, EmptyProjectSavesAsNineBytes) {
  EXPECT_EQ(Mesh->Serialize(), Bytes({0x4D, 0x52, 0x46, 0x1E, 0, 0, 0, 0, 0}));
}

// Five bytes are enough, the letters and the count; fewer bytes or wrong letters answer 0, which
// is no valid frame count.
TEST(MeshFile, FrameCountOfReadsOnlyTheCount) {
  const struct {
    std::string Bytes;
    std::int16_t Frames;
  } cases[] = {
      {Bytes({0x4D, 0x52, 0x46, 0x1E, 0, 0, 0, 0, 0}), 30},
      {Bytes({0x4D, 0x52, 0x46, 0x0C, 0}), 12},  // the rest is not needed
      {Bytes({0x4D, 0x52, 0x46, 0x0C}), 0},
      {Bytes({0x4D, 0x52, 0x58, 0x0C, 0}), 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TMorphMesh::FrameCountOf(c.Bytes), c.Frames) << c.Bytes.size() << " bytes";
}

TEST_F(MeshTest, OnePointInTwoFramesSavesAsSeventeenBytes) {
  Make(2);
  Add(100, 200);
  // Three letters, two 2-byte counts, 2 frames of 4 bytes and the 2-byte triangle count: 3 + 4 + 8
  // + 2 = 17.
  EXPECT_EQ(Mesh->Serialize(), Bytes({0x4D, 0x52, 0x46, 0x02, 0x00, 0x01, 0x00, 0x64, 0x00, 0xC8, 0x00, 0x64, 0x00,
                                      0xC8, 0x00, 0x00, 0x00}));
}

TEST_F(MeshTest, OneTriangleSavesAsTwentySevenBytes) {
  Make(1);
  TCtrlPoint& a = Add(0, 0);
  TCtrlPoint& b = Add(16383, 0);
  TCtrlPoint& c = Add(0, 16383);
  Triangle(a, b, c);
  EXPECT_EQ(Mesh->Serialize(),
            Bytes({0x4D, 0x52, 0x46, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x3F, 0x00,
                   0x00, 0x00, 0x00, 0xFF, 0x3F, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00}));
}

TEST_F(MeshTest, SaveWritesPointsInSlotOrderAfterADeletion) {
  Make(1);
  TCtrlPoint& a = Add(1, 1);
  TCtrlPoint& b = Add(2, 2);
  TCtrlPoint& c = Add(3, 3);
  TCtrlPoint& d = Add(4, 4);
  Triangle(b, c, d);
  Mesh->Select(0, a);
  // The deletion also changes the triangle's bytes: (b, c, d) is now slots 1, 2, 0.
  Mesh->DeleteSelected();
  // Slot 0 now holds the former fourth point.
  EXPECT_EQ(Mesh->Serialize(),
            Bytes({0x4D, 0x52, 0x46, 1, 0, 3, 0, 4, 0, 4, 0, 2, 0, 2, 0, 3, 0, 3, 0, 1, 0, 1, 0, 2, 0, 0, 0}));
}

TEST_F(MeshTest, SaveAndLoadRoundTrip) {
  TempDir dir;
  Make(5);
  TCtrlPoint& a = Add(10, 20);
  TCtrlPoint& b = Add(1000, 20);
  TCtrlPoint& c = Add(500, 900);
  TCtrlPoint& d = Add(-7, 16383);
  SetAt(b, 3, 1234, -4321);
  Triangle(c, a, b);
  Triangle(d, c, b);
  const std::string saved = Mesh->Serialize();
  ASSERT_TRUE(Mesh->Save(dir / "p.mrf"));
  EXPECT_EQ(ReadFile(dir / "p.mrf"), saved);

  // Starts with 30 frames, so the 5 checked later must come from the file. It shares the fixture's
  // owner, whose calls are therefore cleared before loading.
  auto other = TMorphMesh::Create(&Owner, 30);
  Owner.Calls.clear();
  ASSERT_TRUE(other->Load(dir / "p.mrf"));
  EXPECT_EQ(other->FrameCount(), 5);
  EXPECT_EQ(other->Serialize(), saved);
  EXPECT_EQ(other->Triangle(0).A, &other->Point(2));
  EXPECT_EQ(other->Triangle(1).C, &other->Point(1));
  EXPECT_EQ(other->Point(1).At(3).Y, -4321);
  EXPECT_EQ(Owner.Calls, (std::vector<std::string>{"frames 0..5"}));
}

TEST_F(MeshTest, LoadClearsSelectionAndPendingButKeepsPointSize) {
  Add(1, 1);
  TMemorySink saved;
  ASSERT_TRUE(Mesh->Save(saved));
  TCtrlPoint& b = Add(50, 50);
  Pick(b);
  // PointSize is static and has no place in the file, so a load has no value to set it from.
  TMorphMesh::PointSize = 5;
  ASSERT_EQ(Mesh->PendingCount(), 1);
  TMemorySource in(saved.Bytes());
  ASSERT_TRUE(Mesh->Load(in));
  EXPECT_EQ(Mesh->PendingCount(), 0);
  EXPECT_EQ(&Mesh->Selected(), &NoShape);
  EXPECT_EQ(Mesh->PointCount(), 1);
  EXPECT_EQ(TMorphMesh::PointSize, 5);
}

TEST_F(MeshTest, SaveTellsWhenTheSinkRefusesTheBytes) {
  Make(2);
  Add(100, 200);
  TMemorySink full(16);  // one byte short of the 17
  EXPECT_FALSE(Mesh->Save(full));
  TMemorySink roomy(17);
  EXPECT_TRUE(Mesh->Save(roomy));
  EXPECT_EQ(roomy.Bytes(), Mesh->Serialize());
}

// A valid two-frame project of three points and one triangle, to spoil.
std::string GoodFile() {
  return Bytes({'M', 'R', 'F', 2, 0, 3, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 2,
                0,   2,   0,   3, 0, 3, 0, 3, 0, 3, 0, 1, 0, 0, 0, 1, 0, 2, 0});
}

TEST_F(MeshTest, TheFileToSpoilLoads) {
  TMemorySource in(GoodFile());
  // A marker: success must leave the reason string alone, unlike the warning string, which a load
  // without leftovers empties.
  std::string why = "untouched";
  ASSERT_TRUE(Mesh->Load(in, &why));
  EXPECT_EQ(why, "untouched");
  EXPECT_EQ(Mesh->FrameCount(), 2);
  EXPECT_EQ(Mesh->Serialize(), GoodFile());
}

struct BadFile {
  const char* what;
  std::string bytes;
  std::string reason;
  friend void PrintTo(const BadFile& f, std::ostream* os) { *os << f.what; }
};

class MalformedFile : public MeshTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedFile, IsRefusedWithItsReasonAndLeavesTheProjectUntouched) {
  TCtrlPoint& a = Add(100, 100);
  Add(200, 200);
  Mesh->Select(0, a);
  Pick(a);
  // The saved bytes hold neither selection nor pending points, so those are compared separately.
  // The project has 30 frames and two points against GoodFile's 2 and 3, so a half-done load would
  // show.
  const std::string before = Mesh->Serialize();
  Owner.Calls.clear();
  TMemorySource in(GetParam().bytes);
  std::string why;
  EXPECT_FALSE(Mesh->Load(in, &why));
  EXPECT_EQ(why, GetParam().reason);
  EXPECT_EQ(Mesh->Serialize(), before);
  EXPECT_EQ(Mesh->FrameCount(), 30);
  EXPECT_EQ(&Mesh->Selected(), &a);
  EXPECT_EQ(Mesh->PendingCount(), 1);
  EXPECT_TRUE(Owner.Calls.empty());
}

// Overwrites bytes of GoodFile in place without growing it, so `at` plus the number of bytes must
// stay within 39. Longer files are made by appending to the result: a triangle count of 2 plus six
// more bytes gives a complete second triangle.
std::string With(std::size_t at, std::initializer_list<int> bytes) {
  std::string s = GoodFile();
  for (int b : bytes) s[at++] = static_cast<char>(b);
  return s;
}

// Offsets in the good file: N at 3, P at 5, positions from 7, T at 31, the
// triangle's indices at 33, 35 and 37; 39 bytes in all.
const char NoMagic[] = "the file does not begin with \"MRF\"";
// The reasons show the order of the checks. The letters come first, so "MR" is a wrong beginning
// and not a short file. With 3 points in 2 frames, 7 + 3 * 2 * 4 + 2 = 33 bytes are needed to
// reach the triangle count; only then is the full 39 known. A count is held against its range
// before the length it implies: 1001 (E9 03) is refused as too many in a file of just 39 bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedFile,
    ::testing::Values(
        BadFile{"empty", "", NoMagic}, BadFile{"short magic", "MR", NoMagic},
        BadFile{"magic first byte", With(0, {'m'}), NoMagic}, BadFile{"magic last byte", With(2, {'G'}), NoMagic},
        BadFile{"no counts", "MRF", "the file ends after 3 of at least 9 bytes"},
        BadFile{"half the counts", GoodFile().substr(0, 6), "the file ends after 6 of at least 9 bytes"},
        BadFile{"zero frames", With(3, {0, 0}), "the amount of frames, 0, is outside 1 to 42"},
        BadFile{"43 frames", With(3, {43, 0}), "the amount of frames, 43, is outside 1 to 42"},
        BadFile{"negative frames", With(3, {0xFF, 0xFF}), "the amount of frames, -1, is outside 1 to 42"},
        BadFile{"251 points", With(5, {251, 0}), "the amount of points, 251, is outside 0 to 250"},
        BadFile{"negative points", With(5, {0xFF, 0xFF}), "the amount of points, -1, is outside 0 to 250"},
        BadFile{"truncated positions", GoodFile().substr(0, 20), "the file ends after 20 of at least 33 bytes"},
        BadFile{"no triangle count", GoodFile().substr(0, 31), "the file ends after 31 of at least 33 bytes"},
        BadFile{"truncated triangle", GoodFile().substr(0, 38), "the file ends after 38 of 39 bytes"},
        BadFile{"1001 triangles", With(31, {0xE9, 0x03}), "the amount of triangles, 1001, is outside 0 to 1000"},
        BadFile{"negative triangles", With(31, {0xFF, 0xFF}), "the amount of triangles, -1, is outside 0 to 1000"},
        BadFile{"index past points", With(37, {3, 0}), "triangle 0 refers to point 3, but the file has 3 points"},
        BadFile{"negative index", With(33, {0xFF, 0xFF}), "triangle 0 refers to point -1, but the file has 3 points"},
        BadFile{"triangle without points", Bytes({'M', 'R', 'F', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0}),
                "triangle 0 refers to point 0, but the file has no points"},
        BadFile{"repeated first vertex", With(35, {0, 0}), "triangle 0 repeats point 0"},
        BadFile{"repeated last vertex", With(37, {1, 0}), "triangle 0 repeats point 1"},
        BadFile{"repeat in a later triangle", With(31, {2, 0}) + Bytes({2, 0, 1, 0, 2, 0}),
                "triangle 1 repeats point 2"},
        BadFile{"repeated vertex set", With(31, {2, 0}) + Bytes({2, 0, 1, 0, 0, 0}),
                "triangle 1 has the same points as triangle 0"}),
    test::NameByWhat());

// Only what the counts give is read, as the format's first reader did; the
// rest is reported, not refused.
TEST_F(MeshTest, AFileWithBytesAfterItsLastTriangleLoadsWithAWarning) {
  struct Case {
    const char* What;
    std::string Bytes;
  };
  // The largest project takes 9 + 250 * 42 * 4 + 1000 * 6 = 48009 bytes, so 60000 extra ones go
  // past any size the counts could give.
  const Case cases[] = {{"a trailing byte", GoodFile() + "x"},
                        {"far longer than any project", GoodFile() + std::string(60000, '\0')}};
  for (const Case& c : cases) {
    TMemorySource in(c.Bytes);
    std::string why, warning;
    EXPECT_TRUE(Mesh->Load(in, &why, &warning)) << c.What << ": " << why;
    EXPECT_EQ(Mesh->Serialize(), GoodFile()) << c.What;
    EXPECT_EQ(warning, "the file goes on past the 39 bytes its counts give; the rest was not read") << c.What;
  }
  TMemorySource exact(GoodFile());
  std::string warning = "left over";
  EXPECT_TRUE(Mesh->Load(exact, nullptr, &warning));
  EXPECT_EQ(warning, "");
}

// Through a path: the same reader, and real files.
TEST_F(MeshTest, LoadFromAPathSaysWhyItRefuses) {
  TempDir dir;
  test::WriteFile(dir / "short.mrf", GoodFile().substr(0, 38));
  const std::string before = Mesh->Serialize();
  std::string why;
  EXPECT_FALSE(Mesh->Load(dir / "short.mrf", &why));
  EXPECT_EQ(why, "the file ends after 38 of 39 bytes");
  EXPECT_FALSE(Mesh->Load(dir / "short.mrf"));
  EXPECT_EQ(Mesh->Serialize(), before);
  EXPECT_TRUE(Owner.Calls.empty());
}

// A pipe has no length to ask for: it is read as it comes, as a file is.
TEST_F(MeshTest, LoadReadsAPipe) {
  TempDir dir;
  const std::string path = dir / "pipe.mrf";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // By default, writing to a pipe whose reader has gone would end the whole test process; with the
  // signal ignored, write fails and the check reports it.
  const sighandler_t oldHandler = signal(SIGPIPE, SIG_IGN);
  // Opening a pipe for writing blocks until a reader opens it, and a blocking open for reading
  // waits for a writer, so the two need separate threads. The writer's close gives the reader its
  // end of file.
  std::thread writer([&] {
    const int fd = open(path.c_str(), O_WRONLY);  // waits for the reader
    if (fd < 0) return;
    const std::string bytes = GoodFile();
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  });
  std::string why;
  const bool loaded = Mesh->Load(path, &why);
  // Should the reader not have opened the pipe, release the writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  // Closed only after the join, so that a writer released late still has a reader to write to.
  if (fd >= 0) close(fd);
  signal(SIGPIPE, oldHandler);
  EXPECT_TRUE(loaded) << why;
  EXPECT_EQ(Mesh->Serialize(), GoodFile());
}

TEST_F(MeshTest, AMissingFileIsNotLoaded) {
  TempDir dir;
  EXPECT_FALSE(Mesh->Load(dir / "none.mrf"));
  // The directory itself exists, but it must be refused with the same reason as a missing file.
  EXPECT_FALSE(Mesh->Load(dir.Path.string()));
  for (const std::string& path : {dir / "none.mrf", dir.Path.string()}) {
    std::string why;
    EXPECT_FALSE(Mesh->Load(path, &why)) << path;
    EXPECT_EQ(why, "the file can't be opened") << path;
  }
  EXPECT_EQ(Mesh->PointCount(), 0);
}

TEST_F(MeshTest, AFailedSaveKeepsThePreviousFile) {
  TempDir dir;
  Make(42);
  // 200 points in 42 frames make 9 + 200 * 42 * 4 = 33609 bytes, far over the 1000 allowed below.
  for (int i = 0; i < 200; ++i) Add(static_cast<std::int16_t>(i * 50), 7);
  test::WriteFile(dir / "p.mrf", GoodFile());
  {
    test::FileSizeLimit limit(1000);
    EXPECT_FALSE(Mesh->Save(dir / "p.mrf"));
  }
  EXPECT_EQ(ReadFile(dir / "p.mrf"), GoodFile());
  // A single entry means that the failed save left no partial file beside p.mrf.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);
  EXPECT_FALSE(Mesh->Save(dir / "missing/p.mrf"));
}

TEST_F(MeshTest, ASavedProjectIsOnTheDiskBeforeSaveReturns) {
  test::TempDir dir;
  test::WriteFile(dir / "p.mrf", "old");
  // Must exist before Save to see its syncs. The path still holds the old bytes at the first one
  // and the new bytes at the second, so the new content is synced before it takes the old file's
  // place.
  test::SyncRecorder recorder(dir / "p.mrf");
  ASSERT_TRUE(Mesh->Save(dir / "p.mrf"));
  EXPECT_EQ(recorder.Calls, (std::vector<test::SyncCall>{{false, "old"}, {true, Mesh->Serialize()}}));
}

}  // namespace
}  // namespace quelvane

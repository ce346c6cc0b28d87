#include <gtest/gtest.h>

#include "tests/support/TestNames.h"

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/project/MeshFixture.h"
#include "tests/support/SyncRecorder.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::MeshTest;
using test::ReadFile;
using test::TempDir;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST_F(MeshTest, EmptyProjectSavesAsNineBytes) {
  EXPECT_EQ(Mesh->Serialize(), Bytes({0x4D, 0x52, 0x46, 0x1E, 0, 0, 0, 0, 0}));
}

TEST_F(MeshTest, OnePointInTwoFramesSavesAsSeventeenBytes) {
  Make(2);
  Add(100, 200);
  EXPECT_EQ(Mesh->Serialize(), Bytes({0x4D, 0x52, 0x46, 0x02, 0x00, 0x01, 0x00, 0x64, 0x00, 0xC8, 0x00, 0x64,
                                      0x00, 0xC8, 0x00, 0x00, 0x00}));
}

TEST_F(MeshTest, OneTriangleSavesAsTwentySevenBytes) {
  Make(1);
  TCtrlPoint& a = Add(0, 0);
  TCtrlPoint& b = Add(16382, 0);
  TCtrlPoint& c = Add(0, 16382);
  SetAt(b, 0, 16383, 0);
  SetAt(c, 0, 0, 16383);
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
  Mesh->DeleteSelected();
  // Slot 0 now holds the former fourth point.
  EXPECT_EQ(Mesh->Serialize(), Bytes({0x4D, 0x52, 0x46, 1, 0, 3, 0, 4, 0, 4, 0, 2, 0, 2, 0, 3, 0, 3, 0, 1, 0,
                                      1, 0, 2, 0, 0, 0}));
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
  TempDir dir;
  Add(1, 1);
  ASSERT_TRUE(Mesh->Save(dir / "p.mrf"));
  TCtrlPoint& b = Add(50, 50);
  Pick(b);
  TMorphMesh::PointSize = 5;
  ASSERT_EQ(Mesh->PendingCount(), 1);
  ASSERT_TRUE(Mesh->Load(dir / "p.mrf"));
  EXPECT_EQ(Mesh->PendingCount(), 0);
  EXPECT_EQ(&Mesh->Selected(), &NoShape);
  EXPECT_EQ(Mesh->PointCount(), 1);
  EXPECT_EQ(TMorphMesh::PointSize, 5);
}

// A valid two-frame project of three points and one triangle, to spoil.
std::string GoodFile() {
  return Bytes({'M', 'R', 'F', 2, 0, 3, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 2, 0, 2, 0,
                3, 0, 3, 0, 3, 0, 3, 0, 1, 0, 0, 0, 1, 0, 2, 0});
}

struct BadFile {
  const char* what;
  std::string bytes;
  friend void PrintTo(const BadFile& f, std::ostream* os) { *os << f.what; }
};

class MalformedFile : public MeshTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedFile, IsRefusedAndLeavesTheProjectUntouched) {
  TempDir dir;
  TCtrlPoint& a = Add(100, 100);
  Add(200, 200);
  Mesh->Select(0, a);
  Pick(a);
  const std::string before = Mesh->Serialize();
  test::WriteFile(dir / "bad.mrf", GetParam().bytes);
  Owner.Calls.clear();
  EXPECT_FALSE(Mesh->Load(dir / "bad.mrf"));
  EXPECT_EQ(Mesh->Serialize(), before);
  EXPECT_EQ(Mesh->FrameCount(), 30);
  EXPECT_EQ(&Mesh->Selected(), &a);
  EXPECT_EQ(Mesh->PendingCount(), 1);
  EXPECT_TRUE(Owner.Calls.empty());
}

std::string With(std::size_t at, std::initializer_list<int> bytes) {
  std::string s = GoodFile();
  for (int b : bytes) s[at++] = static_cast<char>(b);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedFile,
    ::testing::Values(BadFile{"empty", ""}, BadFile{"short magic", "MR"},
                      BadFile{"magic first byte", With(0, {'m'})}, BadFile{"magic last byte", With(2, {'G'})},
                      BadFile{"no counts", "MRF"}, BadFile{"zero frames", With(3, {0, 0})},
                      BadFile{"43 frames", With(3, {43, 0})}, BadFile{"negative frames", With(3, {0xFF, 0xFF})},
                      BadFile{"251 points", With(5, {251, 0})}, BadFile{"negative points", With(5, {0xFF, 0xFF})},
                      BadFile{"truncated positions", GoodFile().substr(0, 20)},
                      BadFile{"no triangle count", GoodFile().substr(0, 31)},
                      BadFile{"truncated triangle", GoodFile().substr(0, GoodFile().size() - 1)},
                      BadFile{"trailing byte", GoodFile() + "x"},
                      BadFile{"1001 triangles", With(31, {0xE9, 0x03})},
                      BadFile{"negative triangles", With(31, {0xFF, 0xFF})},
                      BadFile{"index past points", With(37, {3, 0})},
                      BadFile{"negative index", With(33, {0xFF, 0xFF})},
                      BadFile{"repeated vertex", With(35, {0, 0})},
                      BadFile{"repeated vertex set",
                              With(31, {2, 0}) + Bytes({2, 0, 1, 0, 0, 0})}),
    test::NameByWhat());

TEST_F(MeshTest, AMissingFileIsNotLoaded) {
  TempDir dir;
  EXPECT_FALSE(Mesh->Load(dir / "none.mrf"));
  EXPECT_FALSE(Mesh->Load(dir.Path.string()));
}

TEST_F(MeshTest, AFailedSaveKeepsThePreviousFile) {
  TempDir dir;
  Make(42);
  for (int i = 0; i < 200; ++i) Add(static_cast<std::int16_t>(i * 50), 7);
  test::WriteFile(dir / "p.mrf", GoodFile());
  {
    test::FileSizeLimit limit(1000);
    EXPECT_FALSE(Mesh->Save(dir / "p.mrf"));
  }
  EXPECT_EQ(ReadFile(dir / "p.mrf"), GoodFile());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);
  EXPECT_FALSE(Mesh->Save(dir / "missing/p.mrf"));
}

TEST_F(MeshTest, ASavedProjectIsOnTheDiskBeforeSaveReturns) {
  test::TempDir dir;
  test::WriteFile(dir / "p.mrf", "old");
  test::SyncRecorder recorder(dir / "p.mrf");
  ASSERT_TRUE(Mesh->Save(dir / "p.mrf"));
  EXPECT_EQ(recorder.Calls, (std::vector<test::SyncCall>{{false, "old"}, {true, Mesh->Serialize()}}));
}

}  // namespace
}  // namespace quelvane

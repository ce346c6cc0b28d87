// A project save that runs out of disk at any byte of the file fails and
// keeps the previous file as it was, with nothing else left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ByteSink.h"
#include "tests/project/MeshFixture.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::MeshTest;
using test::ReadFile;
using test::TempDir;

TEST_F(MeshTest, ASaveFailingAtEveryBytePositionKeepsThePreviousFile) {
  TempDir dir;
  const std::string path = dir / "project.mrf";
  const std::string previous("MRF\x01\x00\x00\x00\x00\x00", 9);
  Make(3);
  TCtrlPoint& a = Add(100, 100);
  TCtrlPoint& b = Add(9000, 200);
  TCtrlPoint& c = Add(300, 12000);
  TCtrlPoint& d = Add(15000, 15000);
  Triangle(a, b, c);
  Triangle(b, c, d);
  const std::string bytes = Mesh->Serialize();
  ASSERT_EQ(bytes.size(), 9u + 4 * 3 * 4 + 6 * 2);

  for (std::size_t limit = 0; limit < bytes.size(); ++limit) {
    test::WriteFile(path, previous);
    bool saved = true;
    {
      test::FileSizeLimit full(limit);
      saved = Mesh->Save(path);
    }
    EXPECT_FALSE(saved) << "the disk filled after " << limit << " bytes";
    EXPECT_EQ(ReadFile(path), previous) << "the disk filled after " << limit << " bytes";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1) << limit << " bytes";
  }
  {
    test::FileSizeLimit exact(bytes.size());
    EXPECT_TRUE(Mesh->Save(path));
  }
  EXPECT_EQ(ReadFile(path), bytes);

  // The same through a sink that refuses the byte past its limit.
  for (std::size_t limit = 0; limit < bytes.size(); ++limit) {
    TMemorySink sink(limit);
    EXPECT_FALSE(Mesh->Save(sink)) << limit << " bytes";
  }
  TMemorySink whole(bytes.size());
  EXPECT_TRUE(Mesh->Save(whole));
  EXPECT_EQ(whole.Bytes(), bytes);
}

}  // namespace
}  // namespace quelvane

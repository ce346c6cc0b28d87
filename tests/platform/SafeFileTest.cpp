#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::ReadFile;
using test::TempDir;

std::size_t FilesIn(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(SafeFile, CommitReplacesTheTargetWithTheNewBytes) {
  TempDir dir;
  test::WriteFile(dir / "a.bin", "old contents");
  TSafeFile file(dir / "a.bin");
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("new", 3));
  EXPECT_EQ(ReadFile(dir / "a.bin"), "old contents");  // untouched until committed
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(dir / "a.bin"), "new");
  EXPECT_EQ(FilesIn(dir.Path), 1u);
}

TEST(SafeFile, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  TempDir dir;
  test::WriteFile(dir / "a.bin", "old contents");
  const std::string big(1 << 20, 'x');
  {
    test::FileSizeLimit limit(4096);
    TSafeFile file(dir / "a.bin");
    ASSERT_TRUE(file.Open());
    file.Write(big.data(), big.size());
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(ReadFile(dir / "a.bin"), "old contents");
  EXPECT_EQ(FilesIn(dir.Path), 1u);
}

TEST(SafeFile, AnUncommittedFileIsDiscarded) {
  TempDir dir;
  {
    TSafeFile file(dir / "a.bin");
    ASSERT_TRUE(file.Open());
    file.Write("abc", 3);
  }
  EXPECT_EQ(FilesIn(dir.Path), 0u);
}

TEST(SafeFile, SeeksBackToFillInBytesAndFailsTheFileOnABadSeek) {
  TempDir dir;
  {
    TSafeFile file(dir / "f");
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("abcdef", 6));
    EXPECT_EQ(file.Seek(1, SEEK_SET), 1);
    ASSERT_TRUE(file.Write("XY", 2));
    EXPECT_EQ(file.Seek(-1, SEEK_CUR), 2);
    ASSERT_TRUE(file.Write("Z", 1));
    EXPECT_EQ(file.Seek(0, SEEK_END), 6);
    ASSERT_TRUE(file.Write("!", 1));
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadFile(dir / "f"), "aXZdef!");
  TSafeFile bad(dir / "g");
  ASSERT_TRUE(bad.Open());
  ASSERT_TRUE(bad.Write("abc", 3));
  EXPECT_EQ(bad.Seek(-10, SEEK_SET), -1);
  EXPECT_FALSE(bad.Write("d", 1));
  EXPECT_FALSE(bad.Commit());
  EXPECT_FALSE(std::filesystem::exists(dir / "g"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);
}

TEST(SafeFile, CannotOpenInAMissingDirectoryOrOverADirectory) {
  TempDir dir;
  TSafeFile missing(dir / "no/such/dir/a.bin");
  EXPECT_FALSE(missing.Open());
  EXPECT_FALSE(missing.Commit());
  std::filesystem::create_directory(dir / "sub");
  TSafeFile overDirectory(dir / "sub");
  EXPECT_FALSE(overDirectory.Open());
}

}  // namespace
}  // namespace quelvane

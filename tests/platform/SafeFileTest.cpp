#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/OrdinaryUser.h"
#include "tests/support/SyncRecorder.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::ReadFile;
using test::TempDir;

namespace fs = std::filesystem;

std::size_t FilesIn(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

bool Save(const std::string& path, const std::string& bytes, TDurability durability = TDurability::Synced) {
  TSafeFile file(path, durability);
  return file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

unsigned ModeOf(const std::string& path) { return StatOf(path).st_mode & 07777; }

void MakeFile(const std::string& path, const std::string& bytes, unsigned mode) {
  test::WriteFile(path, bytes);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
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

// Replacing an existing file as the user who saves it: what it may write
// and what it must keep.
class SafeFileAsUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = User.Unavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  TempDir Dir;
  test::OrdinaryUser User{Dir.Path};
};

TEST_F(SafeFileAsUser, AWriteProtectedFileIsRefusedAndKept) {
  User.Run([&] {
    for (const unsigned dirMode : {0755u, 0555u}) {
      MakeFile(Dir / "a.bin", "old", 0444);
      ASSERT_EQ(::chmod(Dir.Path.c_str(), dirMode), 0);
      EXPECT_FALSE(Save(Dir / "a.bin", "new")) << "directory mode " << std::oct << dirMode;
      ASSERT_EQ(::chmod(Dir.Path.c_str(), 0755), 0);
      EXPECT_EQ(ReadFile(Dir / "a.bin"), "old");
      EXPECT_EQ(ModeOf(Dir / "a.bin"), 0444u);
      EXPECT_EQ(FilesIn(Dir.Path), 1u);
      fs::remove(Dir / "a.bin");
    }
  });
}

TEST_F(SafeFileAsUser, TheReplacementKeepsTheOldMode) {
  User.Run([&] {
    for (const unsigned mode : {0600u, 0640u, 0751u, 0666u}) {
      MakeFile(Dir / "a.bin", "old", mode);
      EXPECT_TRUE(Save(Dir / "a.bin", "new"));
      EXPECT_EQ(ReadFile(Dir / "a.bin"), "new");
      EXPECT_EQ(ModeOf(Dir / "a.bin"), mode) << "mode " << std::oct << mode;
    }
    ASSERT_TRUE(Save(Dir / "fresh.bin", "new"));
    EXPECT_EQ(ModeOf(Dir / "fresh.bin"), 0644u);  // a new file follows the umask
  });
}

TEST_F(SafeFileAsUser, ALinkIsFollowedAndKept) {
  User.Run([&] {
    fs::create_directory(Dir / "sub");
    MakeFile(Dir / "sub/target.bin", "old", 0640);
    fs::create_symlink("sub/target.bin", Dir / "first.lnk");
    fs::create_symlink(Dir / "first.lnk", Dir / "second.lnk");  // a link to a link, by absolute path
    fs::create_symlink("sub/later.bin", Dir / "dangling.lnk");
    for (const char* name : {"first.lnk", "second.lnk"}) {
      EXPECT_TRUE(Save(Dir / name, name));
      EXPECT_EQ(ReadFile(Dir / "sub/target.bin"), name);
    }
    EXPECT_EQ(ModeOf(Dir / "sub/target.bin"), 0640u);
    EXPECT_EQ(fs::read_symlink(Dir / "first.lnk"), "sub/target.bin");
    EXPECT_EQ(fs::read_symlink(Dir / "second.lnk"), Dir / "first.lnk");
    EXPECT_TRUE(Save(Dir / "dangling.lnk", "made"));
    EXPECT_TRUE(fs::is_symlink(Dir / "dangling.lnk"));
    EXPECT_EQ(ReadFile(Dir / "sub/later.bin"), "made");
    EXPECT_EQ(FilesIn(Dir.Path), 4u);
    EXPECT_EQ(FilesIn(Dir.Path / "sub"), 2u);
    fs::create_symlink("loop.lnk", Dir / "loop.lnk");
    EXPECT_FALSE(Save(Dir / "loop.lnk", "x"));
  });
}

TEST_F(SafeFileAsUser, AFileWithTwoNamesIsWrittenInPlace) {
  User.Run([&] {
    MakeFile(Dir / "a.bin", "old contents", 0600);
    fs::create_hard_link(Dir / "a.bin", Dir / "b.bin");
    const ino_t inode = StatOf(Dir / "a.bin").st_ino;
    EXPECT_TRUE(Save(Dir / "a.bin", "new"));
    EXPECT_EQ(ReadFile(Dir / "b.bin"), "new");
    EXPECT_EQ(StatOf(Dir / "a.bin").st_ino, inode);
    EXPECT_EQ(StatOf(Dir / "a.bin").st_nlink, 2u);
    EXPECT_EQ(FilesIn(Dir.Path), 2u);
  });
}

TEST_F(SafeFileAsUser, AFileInAReadOnlyDirectoryIsWrittenInPlace) {
  User.Run([&] {
    const std::string big(1 << 20, 'x');
    MakeFile(Dir / "a.bin", "old contents", 0600);
    ASSERT_EQ(::chmod(Dir.Path.c_str(), 0555), 0);
    EXPECT_TRUE(Save(Dir / "a.bin", "new"));
    EXPECT_EQ(ReadFile(Dir / "a.bin"), "new");
    EXPECT_FALSE(Save(Dir / "b.bin", "new"));  // nor can it be made
    {
      test::FileSizeLimit limit(4096);
      EXPECT_FALSE(Save(Dir / "a.bin", big));  // a failure in place is still reported
    }
    EXPECT_EQ(FilesIn(Dir.Path), 1u);
    ASSERT_EQ(::chmod(Dir.Path.c_str(), 0755), 0);
  });
}

TEST(SafeFile, TheReplacementKeepsTheOwnerAndGroupWherePermitted) {
  TempDir dir;
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file that belongs to someone else";
  MakeFile(dir / "a.bin", "old", 0600);
  ASSERT_EQ(::chown((dir / "a.bin").c_str(), test::NobodyId, test::NobodyId), 0);
  ASSERT_TRUE(Save(dir / "a.bin", "new"));
  EXPECT_EQ(StatOf(dir / "a.bin").st_uid, test::NobodyId);
  EXPECT_EQ(StatOf(dir / "a.bin").st_gid, test::NobodyId);
  EXPECT_EQ(ModeOf(dir / "a.bin"), 0600u);

  // An ordinary user can't hand the file to a group it isn't in; the save still works.
  test::OrdinaryUser user(dir.Path);
  if (const std::string why = user.Unavailable(); !why.empty()) GTEST_SKIP() << why;
  MakeFile(dir / "b.bin", "old", 0660);
  ASSERT_EQ(::chown((dir / "b.bin").c_str(), test::NobodyId, 0), 0);
  user.Run([&] {
    EXPECT_TRUE(Save(dir / "b.bin", "new"));
    EXPECT_EQ(ReadFile(dir / "b.bin"), "new");
    EXPECT_EQ(ModeOf(dir / "b.bin"), 0660u);
  });
}

using test::SyncCall;
using test::SyncRecorder;

TEST(SafeFile, ASyncedCommitSyncsTheFileBeforeTheRenameAndTheDirectoryAfter) {
  TempDir dir;
  const std::string path = dir / "a.bin";
  test::WriteFile(path, "old");
  {
    SyncRecorder recorder(path);
    ASSERT_TRUE(Save(path, "new"));
    EXPECT_EQ(SyncRecorder::Calls, (std::vector<SyncCall>{{false, "old"}, {true, "new"}}));
  }
  {
    SyncRecorder recorder(path);
    ASSERT_TRUE(Save(path, "frame", TDurability::Unsynced));
    EXPECT_TRUE(SyncRecorder::Calls.empty());
  }
  fs::create_hard_link(path, dir / "b.bin");
  {
    SyncRecorder recorder(path);
    ASSERT_TRUE(Save(path, "in place"));
    EXPECT_EQ(SyncRecorder::Calls, (std::vector<SyncCall>{{false, "in place"}}));
  }
}

TEST(SafeFile, AFailedSyncFailsTheCommitAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir / "a.bin";
  test::WriteFile(path, "old");
  SyncRecorder recorder(path, -1);
  EXPECT_FALSE(Save(path, "new"));
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FilesIn(dir.Path), 1u);
}

}  // namespace
}  // namespace quelvane

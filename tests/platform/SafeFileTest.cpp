/*
 * Saves files through TSafeFile and checks what is on disk after a success, a failure or a writer
 * that was killed. A save is Open, Write and Commit: the bytes go to a temporary file that Commit
 * renames over the target, and without a successful Commit the temporary file is removed. A target
 * with two names, or in a folder that takes no new file, is written in place instead. Many tests
 * save through Save or SaveFailure, then compare contents, mode and the number of names in the
 * folder.
 */
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Counts each direct entry, links and subfolders included, so a temporary file left behind shows
// up as one too many.
std::size_t FilesIn(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

// The steps stop at the first that fails. The reason is read while the file object still lives;
// its destructor then discards whatever wasn't committed.
bool Save(const std::string& path, const std::string& bytes, TDurability durability = TDurability::Synced,
          std::string* reason = nullptr) {
  TSafeFile file(path, durability);
  const bool saved = file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit();
  if (reason) *reason = file.Reason();
  return saved;
}

// Why a save failed ("" when it worked).
std::string SaveFailure(const std::string& path, const std::string& bytes) {
  // A failed save without a reason comes back as "?", so callers can't take it for a success.
  std::string reason;
  if (Save(path, bytes, TDurability::Synced, &reason)) return "";
  EXPECT_FALSE(reason.empty()) << "a failed save gives its reason";
  return reason.empty() ? "?" : reason;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// While it lives, the process may open only `more` further files: the next
// open fails with EMFILE, as when a system runs out of file handles.
class OpenFileLimit {
 public:
  // An open takes the lowest free number, and the limit is one above the highest number allowed.
  // With 0 to 4 in use, lowest is 5, and one more file means a limit of 6: number 5 can still be
  // opened, 6 can't. Files already open stay usable.
  explicit OpenFileLimit(int more) {
    const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(lowest);
    getrlimit(RLIMIT_NOFILE, &Old);
    rlimit limit = Old;
    limit.rlim_cur = static_cast<rlim_t>(lowest + more);
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  // Only the soft limit was lowered, so an ordinary process may raise it again.
  ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &Old); }

 private:
  rlimit Old{};
};

// A process id that belonged to a process now gone.
pid_t GoneProcess() {
  // The wait matters: until its parent collects it, an ended child still counts as an existing
  // process.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// Must follow the form TSafeFile gives its own names, process id first, or the cleanup test would
// plant files that are never recognised.
std::string TempNameOf(pid_t pid, int n) {
  return ".quelvane-" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

// The temporary files in dir that process pid left.
std::vector<std::string> LeftBy(const fs::path& dir, pid_t pid) {
  // The closing dash keeps process 12 from matching the files of process 123.
  const std::string prefix = ".quelvane-" + std::to_string(pid) + "-";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name.ends_with(".tmp")) names.push_back(name);
  }
  return names;
}

// lstat looks at a link itself, not at its target. On failure the test is marked failed and a
// zeroed result is returned.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file type.
unsigned ModeOf(const std::string& path) { return StatOf(path).st_mode & 07777; }

// The mode is set after writing because the umask doesn't apply to chmod, and because a read-only
// mode such as 0444 would stop an ordinary user from writing the contents.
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
    // Whatever this write returns, the failure must still be known at Commit. The limit ends with
    // the block, before the folder is inspected.
    file.Write(big.data(), big.size());
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(ReadFile(dir / "a.bin"), "old contents");
  EXPECT_EQ(FilesIn(dir.Path), 1u);
}

TEST(SafeFile, AnUncommittedFileIsDiscarded) {
  TempDir dir;
  {
    // Leaving the block without a Commit runs the destructor, which has to remove the temporary
    // file.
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
    // "abcdef" becomes "aXYdef" with the position at 3; one step back, Z replaces Y at 2; the "!"
    // then goes after the sixth byte.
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
  // A position before the start is refused, and the file stays failed: the write and the commit
  // that follow must fail too, though each would be valid alone.
  EXPECT_EQ(bad.Seek(-10, SEEK_SET), -1);
  EXPECT_FALSE(bad.Write("d", 1));
  EXPECT_FALSE(bad.Commit());
  EXPECT_FALSE(std::filesystem::exists(dir / "g"));
  // The one entry is "f". The object for "g" still exists here, so its temporary file was removed
  // by the failure, not by the destructor.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);
}

TEST(SafeFile, CannotOpenInAMissingDirectoryOrOverADirectory) {
  TempDir dir;
  TSafeFile missing(dir / "no/such/dir/a.bin");
  EXPECT_FALSE(missing.Open());
  // Commit after a failed Open must be harmless and report failure.
  EXPECT_FALSE(missing.Commit());
  std::filesystem::create_directory(dir / "sub");
  // A file can't be renamed over a folder, so this is refused at Open, before any bytes are
  // written.
  TSafeFile overDirectory(dir / "sub");
  EXPECT_FALSE(overDirectory.Open());
}

TEST(SafeFile, ATargetWithALongNameIsWrittenThroughAShortTemporaryName) {
  TempDir dir;
  // The lengths include ".mrf". Linux file systems commonly allow 255 bytes in a name, so a
  // temporary name made by adding to the target's would not fit at the longest of these.
  for (const std::size_t length : {200u, 237u, 250u, 255u}) {
    const std::string path = dir / std::string(length - 4, 'n') + ".mrf";
    EXPECT_TRUE(Save(path, "first")) << length;
    EXPECT_TRUE(Save(path, "second")) << length;
    EXPECT_EQ(ReadFile(path), "second") << length;
    fs::remove(path);
  }
  // What a killed write leaves is named for the writer, not for the target.
  const std::string longName = dir / std::string(251, 'n') + ".tga";
  const pid_t child = ::fork();
  if (child == 0) {
    TSafeFile file(longName);
    const bool opened = file.Open() && file.Write("part", 4);
    ::_exit(opened ? 0 : 1);  // no destructor runs, as when killed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> left = LeftBy(dir.Path, child);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(FilesIn(dir.Path), 1u);
  EXPECT_LT(left[0].size(), 40u);
}

TEST(SafeFile, WhenNoTemporaryFileCanBeMadeTheSaveIsRefusedAndTheOldFileKept) {
  struct Case {
    const char* What;
    bool Exists;
    int FreeHandles;  // one goes to the old file, when there is one
  };
  // With an old file, the single free handle goes to it and the temporary file finds none. For a
  // new file there is none from the start.
  for (const Case& c : {Case{"existing file", true, 1}, Case{"new file", false, 0}}) {
    TempDir dir;
    const std::string path = dir / "p.mrf";
    // A save first with handles to spare: the undefined-behaviour checker
    // needs a handle of its own the first time it checks each call.
    ASSERT_TRUE(Save(path, "warm-up"));
    fs::remove(path);
    if (c.Exists) test::WriteFile(path, "old contents");
    std::string reason;
    {
      // The limit must end before the checks below, which open files and folders themselves.
      OpenFileLimit limit(c.FreeHandles);
      reason = SaveFailure(path, "new");
    }
    EXPECT_TRUE(Contains(reason, "can't make a temporary file in " + dir.Path.string())) << c.What << ": " << reason;
    EXPECT_TRUE(Contains(reason, "Too many open files")) << c.What << ": " << reason;
    EXPECT_EQ(FilesIn(dir.Path), c.Exists ? 1u : 0u) << c.What;
    if (c.Exists) {
      EXPECT_EQ(ReadFile(path), "old contents") << c.What;
    }
  }
}

TEST(SafeFile, AFileWithTwoNamesIsNotTouchedWhenThereIsNoRoomForItsNewBytes) {
  TempDir dir;
  const std::string path = dir / "a.mrf";
  test::WriteFile(path, "old contents");
  // Renaming a new file over one name would leave the other with the old contents, so the save has
  // to write into the shared file. That makes room for the new bytes something to settle before
  // the old ones are touched.
  fs::create_hard_link(path, dir / "b.mrf");
  const std::string big(1 << 20, 'x');
  std::string reason;
  {
    test::FileSizeLimit limit(4096);  // as a full disk
    reason = SaveFailure(path, big);
  }
  EXPECT_TRUE(Contains(reason, "no room to write " + path + " in place")) << reason;
  EXPECT_TRUE(Contains(reason, "kept as it was")) << reason;
  EXPECT_EQ(ReadFile(path), "old contents");
  // "old contents" is 12 bytes; the failed attempt must not leave the file longer or shorter.
  EXPECT_EQ(StatOf(path).st_size, 12);
  // Shorter new bytes leave no tail of the old ones.
  ASSERT_EQ(SaveFailure(path, "new"), "");
  EXPECT_EQ(ReadFile(dir / "b.mrf"), "new");
  // A failure once the old bytes are being replaced says the file is damaged.
  test::SyncRecorder recorder(path, -1);
  // The sync is made to fail, which in place comes after the new bytes have been written. No old
  // copy remains to fall back on, so the reason must not claim the file was kept.
  const std::string damaged = SaveFailure(path, "newer");
  EXPECT_TRUE(Contains(damaged, "in place failed, and the file is damaged")) << damaged;
}

TEST(SafeFile, TemporaryFilesOfProcessesNowGoneAreRemovedByTheNextWriteIntoTheirFolder) {
  TempDir dir;
  const pid_t gone = GoneProcess();
  const std::vector<std::string> stale{TempNameOf(gone, 0), TempNameOf(gone, 17)};
  const std::vector<std::string> kept{
      TempNameOf(::getpid(), 99999),  // this process's own, being written
      TempNameOf(1, 3),               // a process that lives
      "notes.txt",
      ".quelvane-" + std::to_string(gone) + "-x.tmp",  // not a name we make
      "p.mrf.part-123-4",
  };
  for (const auto& name : stale) test::WriteFile(dir / name, "part");
  for (const auto& name : kept) test::WriteFile(dir / name, "part");
  // A leftover of a killed writer, with a name of its own process.
  const pid_t killed = ::fork();
  if (killed == 0) {
    TSafeFile file(dir / "00000003.tga");
    ::_exit(file.Open() && file.Write("part", 4) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(LeftBy(dir.Path, killed).size(), 1u);

  // The target has a different name from the leftovers: cleaning up goes by folder and process id,
  // not by the file being saved.
  ASSERT_TRUE(Save(dir / "00000004.tga", "frame"));
  EXPECT_TRUE(LeftBy(dir.Path, killed).empty());
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  // The one extra is the new frame, so this save's own temporary file is gone as well.
  EXPECT_EQ(FilesIn(dir.Path), kept.size() + 1);
}

// In a sticky folder everyone may write, a link is followed only when its
// owner is the user or the folder's owner, as the kernel would.
TEST(SafeFile, AnotherUsersLinkInASharedFolderIsRefusedAndNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make links that belong to someone else";
  struct Case {
    const char* What;
    unsigned FolderMode;
    uid_t FolderOwner;
    uid_t LinkOwner;
    bool Followed;
  };
  const uid_t me = ::geteuid();
  const uid_t other = test::NobodyId;
  // A link is refused only when the folder is sticky, everyone may write to it, and the link
  // belongs to neither the user nor the folder's owner. The last two cases each drop one of the
  // folder's conditions.
  const Case cases[] = {
      {"another user's link in a shared folder", 01777, me, other, false},
      {"the shared folder's owner's link", 01777, other, other, true},
      {"the user's own link in another's shared folder", 01777, other, me, true},
      {"another user's link in a folder that isn't sticky", 0777, me, other, true},
      {"another user's link in a sticky folder only its group may write", 01770, me, other, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path victim = dir.Path / "victim";
    const fs::path shared = dir.Path / "shared";
    fs::create_directory(victim);
    fs::create_directory(shared);
    const std::string target = victim / "work.mrf";
    test::WriteFile(target, "victim's");
    ASSERT_EQ(::chown(shared.c_str(), c.FolderOwner, c.FolderOwner), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.FolderMode), 0);
    const std::string link = shared / "shared.mrf";
    const std::string dangling = shared / "00000000.tga";
    fs::create_symlink(target, link);
    // The target doesn't exist yet, so following this link would create a file in the other folder
    // instead of changing one.
    fs::create_symlink(victim / ".profile", dangling);
    // lchown changes the link itself; chown would follow it, and would fail on the dangling one.
    ASSERT_EQ(::lchown(link.c_str(), c.LinkOwner, c.LinkOwner), 0);
    ASSERT_EQ(::lchown(dangling.c_str(), c.LinkOwner, c.LinkOwner), 0);

    const std::string reason = SaveFailure(link, "attacker's");
    const std::string danglingReason = SaveFailure(dangling, "attacker's");
    if (c.Followed) {
      EXPECT_EQ(reason, "") << c.What;
      EXPECT_EQ(danglingReason, "") << c.What;
      EXPECT_EQ(ReadFile(target), "attacker's") << c.What;
      EXPECT_TRUE(fs::exists(victim / ".profile")) << c.What;
    } else {
      EXPECT_EQ(reason, link + " is a symbolic link another user made in a shared folder; it is not followed")
          << c.What;
      EXPECT_TRUE(Contains(danglingReason, dangling)) << c.What;
      EXPECT_EQ(ReadFile(target), "victim's") << c.What;
      EXPECT_FALSE(fs::exists(victim / ".profile")) << c.What;
      EXPECT_TRUE(fs::is_symlink(link)) << c.What;
    }
    // Only the two links remain, so neither outcome leaves a temporary file here or replaces a
    // link by a second entry.
    EXPECT_EQ(FilesIn(shared), 2u) << c.What;
  }
}

// Replacing an existing file as the user who saves it: what it may write
// and what it must keep.
class SafeFileAsUser : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running.
    if (const std::string why = User.Unavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  TempDir Dir;
  // Built from Dir.Path, so it must stay declared after Dir.
  test::OrdinaryUser User{Dir.Path};
};

TEST_F(SafeFileAsUser, AWriteProtectedFileIsRefusedAndKept) {
  User.Run([&] {
    // Renaming over a file needs write permission on the folder only, so with 0755 a read-only
    // file could be replaced without a complaint; the save must check the file's own mode. With
    // 0555 the folder refuses as well.
    for (const unsigned dirMode : {0755u, 0555u}) {
      MakeFile(Dir / "a.bin", "old", 0444);
      ASSERT_EQ(::chmod(Dir.Path.c_str(), dirMode), 0);
      EXPECT_FALSE(Save(Dir / "a.bin", "new")) << "directory mode " << std::oct << dirMode;
      // The folder is made writable again so that the file can be removed for the next round.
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
    // The replacement is a new file, so the old mode must be carried over to it. 0666 shows that
    // the umask has no say: a file created under the umask that gives 0644 below couldn't have it.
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
    // A relative target counts from the link's own folder, not from the working directory.
    fs::create_symlink("sub/target.bin", Dir / "first.lnk");
    fs::create_symlink(Dir / "first.lnk", Dir / "second.lnk");  // a link to a link, by absolute path
    // A save through a link to nothing creates the file it points to.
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
    // These are sub and the three links; sub holds target.bin and later.bin.
    EXPECT_EQ(FilesIn(Dir.Path), 4u);
    EXPECT_EQ(FilesIn(Dir.Path / "sub"), 2u);
    // The link leads to itself, so it never reaches a file, and the save must give up instead of
    // following it forever.
    fs::create_symlink("loop.lnk", Dir / "loop.lnk");
    EXPECT_FALSE(Save(Dir / "loop.lnk", "x"));
  });
}

TEST_F(SafeFileAsUser, AFileWithTwoNamesIsWrittenInPlace) {
  User.Run([&] {
    MakeFile(Dir / "a.bin", "old contents", 0600);
    fs::create_hard_link(Dir / "a.bin", Dir / "b.bin");
    // The inode number tells writing in place from replacing: a renamed file would bring its own,
    // and the other name would keep the old contents.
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
    // The folder now takes no new names, so no temporary file can be made, but the file itself is
    // still writable.
    ASSERT_EQ(::chmod(Dir.Path.c_str(), 0555), 0);
    EXPECT_TRUE(Save(Dir / "a.bin", "new"));
    EXPECT_EQ(ReadFile(Dir / "a.bin"), "new");
    EXPECT_FALSE(Save(Dir / "b.bin", "new"));  // nor can it be made
    {
      test::FileSizeLimit limit(4096);
      EXPECT_FALSE(Save(Dir / "a.bin", big));  // a failure in place is still reported
    }
    EXPECT_EQ(ReadFile(Dir / "a.bin"), "new");  // and found before the old bytes were touched
    EXPECT_EQ(FilesIn(Dir.Path), 1u);
    // Given back so that the temporary folder can be emptied.
    ASSERT_EQ(::chmod(Dir.Path.c_str(), 0755), 0);
  });
}

TEST(SafeFile, TheReplacementKeepsTheOwnerAndGroupWherePermitted) {
  TempDir dir;
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file that belongs to someone else";
  MakeFile(dir / "a.bin", "old", 0600);
  ASSERT_EQ(::chown((dir / "a.bin").c_str(), test::NobodyId, test::NobodyId), 0);
  // Saved by root, the new file would belong to root unless the old owner and group were passed
  // on.
  ASSERT_TRUE(Save(dir / "a.bin", "new"));
  EXPECT_EQ(StatOf(dir / "a.bin").st_uid, test::NobodyId);
  EXPECT_EQ(StatOf(dir / "a.bin").st_gid, test::NobodyId);
  EXPECT_EQ(ModeOf(dir / "a.bin"), 0600u);

  // An ordinary user can't hand the file to a group it isn't in; the save still works.
  test::OrdinaryUser user(dir.Path);
  if (const std::string why = user.Unavailable(); !why.empty()) GTEST_SKIP() << why;
  MakeFile(dir / "b.bin", "old", 0660);
  // The file belongs to the ordinary user but its group is root's.
  ASSERT_EQ(::chown((dir / "b.bin").c_str(), test::NobodyId, 0), 0);
  user.Run([&] {
    // The group isn't checked here, only that failing to keep it costs neither the save nor the
    // mode.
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
    // Each entry says whether a folder was synced and what the target held at that moment. The
    // file's sync still sees "old", so it came before the rename; the folder's sees "new", so it
    // came after. In the other order, a crash could leave the new name on bytes not yet on disk.
    EXPECT_EQ(SyncRecorder::Calls, (std::vector<SyncCall>{{false, "old"}, {true, "new"}}));
  }
  {
    SyncRecorder recorder(path);
    // Unsynced gives up only the syncs; the save still succeeds.
    ASSERT_TRUE(Save(path, "frame", TDurability::Unsynced));
    EXPECT_TRUE(SyncRecorder::Calls.empty());
  }
  fs::create_hard_link(path, dir / "b.bin");
  {
    SyncRecorder recorder(path);
    ASSERT_TRUE(Save(path, "in place"));
    // In place the target already holds the new bytes when it is synced, and the folder needs no
    // sync because no name changed.
    EXPECT_EQ(SyncRecorder::Calls, (std::vector<SyncCall>{{false, "in place"}}));
  }
}

TEST(SafeFile, AFailedSyncFailsTheCommitAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir / "a.bin";
  test::WriteFile(path, "old");
  // The -1 makes the sync fail. It comes before the rename, so the old file is still whole and
  // only the temporary one has to go.
  SyncRecorder recorder(path, -1);
  EXPECT_FALSE(Save(path, "new"));
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FilesIn(dir.Path), 1u);
}

}  // namespace
}  // namespace quelvane

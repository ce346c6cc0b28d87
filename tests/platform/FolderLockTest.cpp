#include "platform/FolderLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using TResult = TFolderLock::TResult;

TEST(FolderLock, OneHolderAtATimeUntilItLetsGoOrItsProcessEnds) {
  test::TempDir dir;
  TFolderLock first, second;
  EXPECT_EQ(first.Lock(dir.Path), TResult::Locked);
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(second.Lock(dir.Path), TResult::Busy);  // even in the same process
  EXPECT_FALSE(second.Held());
  first.Unlock();
  EXPECT_EQ(second.Lock(dir.Path), TResult::Locked);
  second.Unlock();
  EXPECT_EQ(first.Lock(dir / "missing"), TResult::Failed);

  // Another process's lock, and what is left when that process is killed.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    TFolderLock held;
    const char locked = held.Lock(dir.Path) == TResult::Locked ? 'y' : 'n';
    if (::write(ready[1], &locked, 1) != 1) ::_exit(1);
    char c;
    if (::read(release[0], &c, 1) != 1) ::_exit(1);
    ::_exit(0);  // no destructor: the lock goes with the process
  }
  char locked = 0;
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  EXPECT_EQ(locked, 'y');
  EXPECT_EQ(first.Lock(dir.Path), TResult::Busy);
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_EQ(first.Lock(dir.Path), TResult::Locked);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 0);  // nothing left behind
}

}  // namespace
}  // namespace quelvane

// Running part of a test as an ordinary user, whose file permissions the
// system enforces: root may write any file whatever its mode, so when the
// tests run as root the part runs in a forked child that has become "nobody".
// The child's failed expectations are printed by the child and fail the test.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace quelvane::test {

inline constexpr uid_t NobodyId = 65534;

class OrdinaryUser {
 public:
  // Gives the directory to the user the body runs as.
  explicit OrdinaryUser(const std::filesystem::path& dir) : Dir(dir) {
    if (::geteuid() == 0 && ::chown(Dir.c_str(), NobodyId, NobodyId) != 0) Reason = "can't give the directory away";
  }

  // Empty when Run can work; otherwise why not (for GTEST_SKIP).
  std::string Unavailable() {
    if (Reason.empty() && Child([] {}) != 0) Reason = "can't become an ordinary user who reaches " + Dir.string();
    return Reason;
  }

  // Runs body as the ordinary user with umask 022; the test fails when the
  // child failed an expectation or didn't finish.
  void Run(const std::function<void()>& body) {
    if (const int status = Child(body); status != 0)
      ADD_FAILURE() << "the part run as an ordinary user failed (status " << status << ")";
  }

 private:
  int Child(const std::function<void()>& body) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyId, NobodyId, NobodyId) != 0 ||
                               ::setresuid(NobodyId, NobodyId, NobodyId) != 0))
        ::_exit(3);
      if (::access(Dir.c_str(), R_OK | W_OK | X_OK) != 0) ::_exit(3);
      ::umask(022);
      body();
      std::fflush(stdout);
      ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path Dir;
  std::string Reason;
};

}  // namespace quelvane::test

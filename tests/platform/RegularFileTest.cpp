/*
 * Makes one path of each kind in a temporary folder and checks what NotARegularFile says of it: a
 * reason to refuse it, or an empty string when opening may go ahead. Links are judged by what they
 * lead to.
 */
#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(RegularFile, OnlyAPlainFileOrALinkToOneIsAFileToOpen) {
  TempDir dir;
  test::WriteFile(dir / "plain.mrf", "MRF");
  // A plain open for reading would wait here for a writer, so the check must recognise a pipe
  // without one.
  ASSERT_EQ(::mkfifo((dir / "pipe.mrf").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.bmp");
  fs::create_symlink(dir / "pipe.mrf", dir / "link-to-pipe.bmp");
  fs::create_symlink(dir / "plain.mrf", dir / "link-to-plain.mrf");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir / "socket.bmp";
  // The address starts zeroed and its last byte isn't copied over, so the path stays terminated.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  // A socket path has a small fixed limit that a long temporary folder can exceed; the socket
  // check is then left out instead of failing. Binding is what creates the file.
  const bool haveSocket = socketPath.size() < sizeof address.sun_path && sock >= 0 &&
                          ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  struct Case {
    std::string Path;
    std::string Reason;
  };
  const Case cases[] = {
      {dir / "plain.mrf", ""},
      {dir / "link-to-plain.mrf", ""},
      {dir / "missing.mrf", ""},  // the reader says it can't be opened
      {dir / "pipe.mrf", "it is a named pipe, not a regular file"},
      {dir / "link-to-pipe.bmp", "it is a named pipe, not a regular file"},
      {dir / "folder.bmp", "it is a folder, not a regular file"},
      {"/dev/null", "it is a device, not a regular file"},
  };
  for (const Case& c : cases) EXPECT_EQ(NotARegularFile(c.Path), c.Reason) << c.Path;
  if (haveSocket) {
    EXPECT_EQ(NotARegularFile(socketPath), "it is a socket, not a regular file");
  }
  if (sock >= 0) ::close(sock);
}

}  // namespace
}  // namespace quelvane

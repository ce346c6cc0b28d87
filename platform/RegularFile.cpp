/*
 * Sorts a path by the mode bits stat reports and words anything but a plain file as a phrase for a
 * message.
 */
#include "platform/RegularFile.h"

#include <sys/stat.h>

namespace quelvane {

std::string NotARegularFile(const std::string& path) {
  struct stat st {};
  // Links are followed: what counts is what reading would open.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  // stat has succeeded here, so st_mode is filled in; a directory gives "it is a folder, not a
  // regular file".
  const char* kind = S_ISFIFO(st.st_mode)                         ? "a named pipe"
                     : S_ISDIR(st.st_mode)                        ? "a folder"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                     : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                  : "not a plain file";
  return std::string("it is ") + kind + ", not a regular file";
}

}  // namespace quelvane

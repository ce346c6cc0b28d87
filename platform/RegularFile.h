// The desktop program opens only plain files: reading a named pipe waits for
// a writer that may never come, and the window would hang with it. The batch
// renderer reads pipes on purpose and does not ask.
#pragma once

#include <string>

namespace quelvane {

// Why path is not a file to open (a named pipe, a device, a socket or a
// folder), or "" for a plain file, and for a path that can't be looked at,
// which the reader then fails to open with its own message.
std::string NotARegularFile(const std::string& path);

}  // namespace quelvane

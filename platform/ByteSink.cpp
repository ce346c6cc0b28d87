/*
 * Takes what still fits under the limit: with room for 2, a write of 5 keeps 2 and returns false.
 */
#include "platform/ByteSink.h"

#include <algorithm>

namespace quelvane {

bool TMemorySink::Write(const void* data, std::size_t size) {
  const std::size_t room = Limit - std::min(Limit, Bytes_.size());
  const std::size_t n = std::min(size, room);
  Bytes_.append(static_cast<const char*>(data), n);
  return n == size;
}

}  // namespace quelvane

// A byte sink that keeps the bytes in memory.
#pragma once

#include <string>

#include "platform/SafeFile.h"

namespace quelvane::fuzz {

class TStringSink : public TByteSink {
 public:
  bool Write(const void* data, std::size_t size) override {
    Bytes.append(static_cast<const char*>(data), size);
    return true;
  }
  std::string Bytes;
};

}  // namespace quelvane::fuzz

// The libFuzzer entry for one check, chosen when the target is built.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = quelvane::fuzz::QUELVANE_FUZZ_CHECK(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "check failed: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}

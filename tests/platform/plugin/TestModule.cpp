// A module for the loader's tests: its version answer comes from the build.
#include "platform/Plugin.h"

extern "C" __attribute__((visibility("default"))) int quelvane_plugin_abi() {
  return quelvane::TPlugin::Abi + QUELVANE_TEST_ABI_OFFSET;
}
extern "C" __attribute__((visibility("default"))) int quelvane_test_answer(int x) { return 2 * x + 1; }

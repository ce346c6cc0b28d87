// Every seed input and every input a fuzzer once failed on, replayed
// through the fuzz targets' checks: the findings stay mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using Check = std::string (*)(const std::uint8_t*, std::size_t);

struct Target {
  const char* Name;
  Check Run;
  friend std::ostream& operator<<(std::ostream& out, const Target& t) { return out << t.Name; }
};

const Target Targets[] = {
    {"bitmap", fuzz::CheckBitmap},
    {"picture", fuzz::CheckPicture},
    {"project", fuzz::CheckProject},
    {"render", fuzz::CheckRender},
};

// The seeds (for the picture decoders, the test pictures kept for them),
// then the findings kept in tests/data/fuzz/<target>/.
std::vector<std::filesystem::path> Inputs(const std::string& target) {
  const std::string data = QUELVANE_TEST_DATA;
  std::vector<std::string> dirs = {std::string(QUELVANE_FUZZ_CORPUS) + "/" + target};
  if (target == "picture")
    dirs = {data + "/pngsuite", data + "/png-damaged", data + "/jpeg", data + "/webp", data + "/exif"};
  dirs.push_back(data + "/fuzz/" + target);
  std::vector<std::filesystem::path> files;
  for (const std::string& dir : dirs) {
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EveryStoredInputPassesItsCheck) {
  const Target t = GetParam();
  const auto inputs = Inputs(t.Name);
  ASSERT_FALSE(inputs.empty()) << "no inputs for " << t.Name;
  for (const auto& path : inputs) {
    const std::string bytes = test::ReadFile(path.string());
    EXPECT_EQ(t.Run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "") << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(Targets),
                         [](const auto& test_info) { return std::string(test_info.param.Name); });

}  // namespace
}  // namespace quelvane

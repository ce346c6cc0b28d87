// Every file of the BMP conformance suite is loaded or refused as expected,
// and a loaded one has the size and depth its header gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "image/BmpFile.h"
#include "tests/support/BitmapBytes.h"
#include "tests/support/BmpSuite.h"

namespace quelvane {
namespace {

using test::SuiteFile;

class BmpSuite : public ::testing::TestWithParam<SuiteFile> {};

TEST_P(BmpSuite, LoadsOrRefusesAsExpected) {
  const SuiteFile& f = GetParam();
  test::CollectingSink sink;
  auto dib = TBmpFile().Read(test::SuiteDir() + f.Path);
  if (!f.Loads) {
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(sink.Texts, std::vector<std::string>{MsgCantCreateBitmap});
    return;
  }
  ASSERT_NE(dib, nullptr);
  EXPECT_TRUE(sink.Texts.empty());
  EXPECT_EQ(dib->Width(), f.Width);
  EXPECT_EQ(dib->Height(), f.Height);
  EXPECT_EQ(dib->BitCount(), f.Bits);
}

INSTANTIATE_TEST_SUITE_P(Suite, BmpSuite, ::testing::ValuesIn(test::SuiteFiles()),
                         [](const auto& test_info) { return test::SuiteTestName(test_info.param); });

// A bitmap added to the folder without a row of expectations would go untested.
TEST(BmpSuiteTable, HasARowForEveryFileInTheFolder) {
  std::set<std::string> onDisk, inTable;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SuiteDir()))
    if (entry.path().extension() == ".bmp")
      onDisk.insert(std::filesystem::relative(entry.path(), test::SuiteDir()).generic_string());
  for (const SuiteFile& f : test::SuiteFiles()) inTable.insert(f.Path);
  EXPECT_EQ(onDisk, inTable);
}

}  // namespace
}  // namespace quelvane

// Every file of the BMP conformance suite is loaded or refused as expected,
// and a loaded one has the size and depth its header gives.
#include <gtest/gtest.h>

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
  // Every pixel can be read without leaving the block (the sanitizers watch).
  TDib24 copy(dib->Width(), dib->Height());
  copy.CopyResampled(*dib);
}

INSTANTIATE_TEST_SUITE_P(Suite, BmpSuite, ::testing::ValuesIn(test::SuiteFiles()),
                         [](const auto& info) { return test::SuiteTestName(info.param); });

TEST(BmpSuiteTable, HoldsTheWholeSuite) {
  const auto files = test::SuiteFiles();
  EXPECT_EQ(files.size(), 89u);
  EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const SuiteFile& f) { return f.Loads; }), 23);
}

}  // namespace
}  // namespace quelvane

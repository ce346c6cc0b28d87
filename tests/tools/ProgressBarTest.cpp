/*
 * Checks the progress bar's text on a string stream, enabled and not, and the parser that turns a
 * size such as 1280x720 into two numbers.
 */
#include "tools/quelvane-render/ProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/quelvane-render/RenderCommand.h"

namespace quelvane {
namespace {

TEST(ProgressBar, DrawsOneLineOverItselfAndEndsIt) {
  std::ostringstream out;
  TProgressBar bar(out, true);
  bar.Update(3, 10);
  bar.Update(10, 10);
  bar.Finish();
  const std::string text = out.str();
  EXPECT_EQ(text.front(), '\r');
  // The bar has 30 cells, so 3 of 10 frames fill 30 × 3 / 10 = 9 of them.
  EXPECT_NE(text.find("[#########.....................] 3/10 frames"), std::string::npos) << text;
  EXPECT_NE(text.find("10/10 frames"), std::string::npos);
  EXPECT_NE(text.find("left"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

TEST(ProgressBar, ShowsNothingWhenNotEnabled) {
  std::ostringstream out;
  TProgressBar bar(out, false);
  bar.Update(1, 2);
  bar.Finish();
  EXPECT_EQ(out.str(), "");
}

TEST(RenderSize, TakesTwoPositiveNumbers) {
  int w = 0, h = 0;
  EXPECT_TRUE(ParseSize("1280x720", w, h));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // The largest side taken is 32767, and a capital X separates as well; 32768 is refused below.
  EXPECT_TRUE(ParseSize("32767X1", w, h));
  for (const char* bad : {"", "x", "320", "320x", "x200", "0x200", "320x0", "-3x4", "32768x10", "3.5x4", "a x b"})
    EXPECT_FALSE(ParseSize(bad, w, h)) << bad;
}

}  // namespace
}  // namespace quelvane

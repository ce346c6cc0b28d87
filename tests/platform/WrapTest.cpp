/*
 * Pins down integer arithmetic that wraps modulo 2^16 or 2^32 instead of overflowing, with an
 * arithmetic right shift and a float conversion that answers the minimum for NaN and out-of-range
 * values.
 */
#include "platform/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quelvane {
namespace {

TEST(Wrap, SixteenBitsKeepTheLowBitsAsSigned) {
  EXPECT_EQ(Wrap16(40000), -25536);
  EXPECT_EQ(Wrap16(65535), -1);
  EXPECT_EQ(Wrap16(-32769), 32767);
  EXPECT_EQ(Add16(32767, 1), -32768);
  EXPECT_EQ(Sub16(-32768, 1), 32767);
}

TEST(Wrap, ThirtyTwoBitStepsWrapAround) {
  EXPECT_EQ(Add32(2147483647, 1), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Sub32(std::numeric_limits<std::int32_t>::min(), 1), 2147483647);
  EXPECT_EQ(Mul32(65536, 65536), 0);
  // 46341 squared is 2147488281, just past the 32-bit maximum; less 2^32 that is -2147479015.
  EXPECT_EQ(Mul32(46341, 46341), -2147479015);
  EXPECT_EQ(Div32(std::numeric_limits<std::int32_t>::min(), -1), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Div32(-7, 2), -3);
}

TEST(Wrap, ShiftIsArithmetic) {
  EXPECT_EQ(Sar32(-1, 14), -1);
  EXPECT_EQ(Sar32(-16385, 14), -2);
  EXPECT_EQ(Sar32(16383, 14), 0);
}

TEST(Wrap, FloatToIntTruncatesAndGivesMinimumOutOfRange) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(Trunc32(-1.75), -1);
  EXPECT_EQ(Trunc32(1.75f), 1);
  EXPECT_EQ(Trunc32(2147483647.9L), 2147483647);
  // Truncation gives -2147483648, which still fits, so here kMin is the true result and not the
  // out-of-range answer.
  EXPECT_EQ(Trunc32(-2147483648.9L), kMin);
  EXPECT_EQ(Trunc32(2147483648.0), kMin);
  EXPECT_EQ(Trunc32(-3e9f), kMin);
  EXPECT_EQ(Trunc32(std::nan("")), kMin);
  EXPECT_EQ(Trunc32(std::numeric_limits<long double>::infinity()), kMin);
}

}  // namespace
}  // namespace quelvane

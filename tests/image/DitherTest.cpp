#include "image/DitherNoise.h"

#include <gtest/gtest.h>

#include <vector>

namespace quelvane {
namespace {

TEST(DitherIndex, BlackAndWhiteNeverMove) {
  for (int r = 0; r < 256; ++r) {
    EXPECT_EQ(DitherIndex(TRgb{0, 0, 0}, static_cast<std::uint8_t>(r)), 0);
    EXPECT_EQ(DitherIndex(TRgb{255, 255, 255}, static_cast<std::uint8_t>(r)), 0xFF);
  }
}

TEST(DitherIndex, EachChannelMovesUpWithItsRemainder) {
  for (int r = 0; r < 256; ++r) {
    const auto t = static_cast<std::uint8_t>(r);
    EXPECT_EQ(DitherIndex(TRgb{0, 0, 16}, t), r < 128 ? 0x20 : 0) << r;
    EXPECT_EQ(DitherIndex(TRgb{32, 0, 0}, t), r < 128 ? 1 : 0) << r;
    EXPECT_EQ(DitherIndex(TRgb{0, 16, 0}, t), r < 128 ? 0x04 : 0) << r;
  }
  // At the top level a channel stays put whatever its remainder.
  EXPECT_EQ(DitherIndex(TRgb{0xC8, 0, 0}, 0), 0x03);
  EXPECT_EQ(DitherIndex(TRgb{0, 0, 0xF0}, 0), 0xE0);
}

TEST(DitherNoise, HandsOutAPermutationBackwardsThenRestarts) {
  // A generator that counts up: the start is 0 % 256 ... then swaps with j.
  std::vector<int> sequence = {5};
  for (int i = 0; i < 256; ++i) sequence.push_back(0);  // swap i with 0 each time
  sequence.push_back(0);
  sequence.push_back(3);  // the restart draws 0 (refused) then 3
  std::size_t next = 0;
  TDitherNoise noise([&] { return next < sequence.size() ? sequence[next++] : 1; });
  std::vector<int> values;
  for (int i = 0; i < 6 + 4; ++i) values.push_back(noise.Next());
  // Swapping every entry with entry 0 in turn rotates the table: 255, 0, 1, ...
  EXPECT_EQ(values, (std::vector<int>{4, 3, 2, 1, 0, 255, 2, 1, 0, 255}));
}

TEST(DitherNoise, DitherIndexDrawsFromTheProgramInstance) {
  // A colour half way up every level moves with about half the thresholds.
  int moved = 0;
  for (int i = 0; i < 4096; ++i) moved += DitherIndex(TRgb{32, 16, 16}) != 0;
  EXPECT_GT(moved, 1024);
  EXPECT_LT(moved, 3072);
}

}  // namespace
}  // namespace quelvane

// WebP reading, on WebP copies of PngSuite pictures made by
// tests/data/webp/make-fixtures.py.
#include <gtest/gtest.h>

#include "imageio/Decoders.h"
#include "tests/imageio/ImageioFixture.h"

namespace quelvane {
namespace {

using test::DataPath;
using test::ReadFile;

TEST(WebPDecoder, LosslessWithAlphaGivesThePngsPixelsOverBlack) {
  const TDecodeResult r = DecodeWebP(ReadFile(DataPath("webp/basn6a08-lossless.webp")));
  ASSERT_TRUE(r.Picture) << r.Reason;
  // Lossless coding changes no pixel, so the match is exact; the lossy picture below needs a
  // tolerance.
  EXPECT_TRUE(test::SamePixels(*r.Picture, *test::ReadBmp(DataPath("pngsuite/expected/basn6a08.bmp"))));
}

TEST(WebPDecoder, LossyIsCloseToTheOriginal) {
  const TDecodeResult r = DecodeWebP(ReadFile(DataPath("webp/basn2c08-lossy.webp")));
  ASSERT_TRUE(r.Picture) << r.Reason;
  const auto original = test::ReadBmp(DataPath("pngsuite/expected/basn2c08.bmp"));
  // Sizes are asserted first, so that the mean difference is taken over pictures of the same
  // shape.
  ASSERT_EQ(r.Picture->Width(), original->Width());
  ASSERT_EQ(r.Picture->Height(), original->Height());
  // Upside down or with red and blue swapped it would be off by far more.
  EXPECT_LT(test::Compare(*r.Picture, *original).Mean, 6.0);
}

TEST(WebPDecoder, RefusesAnimationsAndDamagedFiles) {
  const TDecodeResult anim = DecodeWebP(ReadFile(DataPath("webp/anim.webp")));
  EXPECT_FALSE(anim.Picture);
  EXPECT_EQ(anim.Reason, "WebP: animations are not read");
  const std::string whole = ReadFile(DataPath("webp/basn2c08-lossy.webp"));
  // The cuts run from no bytes at all to a single byte short of the whole. The ul suffixes give
  // the list one element type, which a loop over a braced list needs.
  for (std::size_t length : {0ul, 12ul, 30ul, whole.size() / 2, whole.size() - 1}) {
    const TDecodeResult r = DecodeWebP(std::string_view(whole).substr(0, length));
    // A file cut short must give no picture, not the rows decoded so far, and must always come
    // with a reason.
    EXPECT_FALSE(r.Picture) << length;
    EXPECT_FALSE(r.Reason.empty()) << length;
  }
}

}  // namespace
}  // namespace quelvane

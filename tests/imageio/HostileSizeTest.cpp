// Files of a few bytes whose headers announce pictures of hundreds of
// megabytes are refused before that memory is taken.
#include <gtest/gtest.h>

#include "imageio/Decoders.h"
#include "tests/imageio/ImageioFixture.h"

namespace quelvane {
namespace {

using test::DataPath;
using test::ReadFile;

TEST(HostileSize, AWebPOfThirtySixBytesAnnouncingMillionsOfPixelsIsRefused) {
  // Found by the picture fuzz target: 632 MB were allocated before the data was read.
  const std::string file = ReadFile(DataPath("fuzz/picture/webp-36-bytes-announcing-632MB.webp"));
  ASSERT_EQ(file.size(), 36u);
  const TDecodeResult r = DecodeWebP(file);
  EXPECT_FALSE(r.Picture);
  EXPECT_EQ(r.Reason, "WebP: the file is too short for the picture it announces");
}

}  // namespace
}  // namespace quelvane

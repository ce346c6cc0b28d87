// What the decoders allocate: a picture's worth and not twice that, and
// nothing of a picture's size for a file that could not hold the picture it
// announces.
#include <gtest/gtest.h>
#include <zlib.h>

#include <png.h>

#include <string>

#include "imageio/Decoders.h"
#include "tests/imageio/ImageioFixture.h"
#include "tests/imageio/JpegWriter.h"
#include "tests/support/AllocationFaults.h"

namespace quelvane {
namespace {

using test::AllocationFaults;
using test::DataPath;
using test::ReadFile;

void Be32(std::string& s, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
}

std::string Chunk(const std::string& type, const std::string& body) {
  std::string s;
  Be32(s, static_cast<std::uint32_t>(body.size()));
  s += type + body;
  const std::string data = type + body;
  Be32(s, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size())));
  return s;
}

// A black 1-bit grey PNG, interlaced (Adam7) or not: the depth that unpacks
// furthest.
std::string BlackGreyPng(std::uint32_t width, std::uint32_t height, bool interlaced) {
  std::string raw;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const std::uint32_t columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
    const std::uint32_t rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
    if (columns == 0) continue;
    raw.append(std::size_t{rows} * (1 + (columns + 7) / 8), '\0');  // filter 0, then the samples
  }
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                      raw.size(), 9),
            Z_OK);
  packed.resize(size);
  std::string ihdr;
  Be32(ihdr, width);
  Be32(ihdr, height);
  ihdr += std::string{1, 0, 0, 0, static_cast<char>(interlaced ? 1 : 0)};  // depth 1, grey
  return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", ihdr) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

TEST(DecodeMemory, APngIsDecodedIntoThePictureWithoutASecondPictureSizedBuffer) {
  constexpr std::uint32_t Side = 1000;
  const std::size_t pictureBytes = 40 + std::size_t{Side} * 3000;
  for (const bool interlaced : {false, true}) {
    const std::string file = BlackGreyPng(Side, Side, interlaced);
    AllocationFaults::Arm(0);
    const TDecodeResult r = DecodePng(file);
    AllocationFaults::Disarm();
    ASSERT_TRUE(r.Picture) << r.Reason;
    EXPECT_EQ(r.Picture->Width(), 1000);
    EXPECT_EQ(r.Picture->ReadPixel(999, 999).Red, 0);
    EXPECT_LE(AllocationFaults::Largest(), pictureBytes) << (interlaced ? "interlaced" : "not interlaced");
  }
}

// The file with its frame header's size made width × height.
std::string Resized(std::string jpeg, std::uint16_t width, std::uint16_t height) {
  for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
    const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2 || marker == 0xC9)) {
      jpeg[i + 5] = static_cast<char>(height >> 8);
      jpeg[i + 6] = static_cast<char>(height & 0xFF);
      jpeg[i + 7] = static_cast<char>(width >> 8);
      jpeg[i + 8] = static_cast<char>(width & 0xFF);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

TEST(DecodeMemory, AProgressiveJpegWithinTheLimitLoads) {
  const std::string file = test::GradientJpeg(300, 200, true);
  const TDecodeResult progressive = DecodeJpeg(file);
  ASSERT_TRUE(progressive.Picture) << progressive.Reason;
  const TDecodeResult baseline = DecodeJpeg(test::GradientJpeg(300, 200, false));
  ASSERT_TRUE(baseline.Picture) << baseline.Reason;
  EXPECT_LE(test::Compare(*progressive.Picture, *baseline.Picture).Max, 8);
}

TEST(DecodeMemory, AJpegAnnouncingMoreThanItCouldHoldIsRefusedBeforeThePictureIsMade) {
  struct Case {
    const char* File;  // null: a progressive file made here
    std::uint16_t Width, Height;
    const char* Reason;
  };
  const Case cases[] = {
      // Every block of a Huffman-coded sequential file takes at least 2 bits.
      {"jpeg/testorig.jpg", 32767, 32767, "JPEG: the file is too short for the picture it announces"},
      {"jpeg/testorig.jpg", 32767, 600, "JPEG: the file is too short for the picture it announces"},
      // A progressive file needs all its coefficients at once: 128 bytes a block.
      {"jpeg/testimgint.jpg", 32767, 32767, "JPEG: the file is too short for the picture it announces"},
      // A progressive file needs all its coefficients at once: 128 bytes a
      // block, 3 × 4096² blocks at 4:2:0 sampling.
      {nullptr, 32767, 32767,
       "JPEG: a progressive JPEG of 32767 x 32767 pixels needs 3072 MiB to decode; at most 1024 MiB are used"},
  };
  for (const Case& c : cases) {
    const std::string original = c.File ? ReadFile(DataPath(c.File)) : test::GradientJpeg(64, 48, true);
    const std::string file = Resized(original, c.Width, c.Height);
    AllocationFaults::Arm(0);
    const TDecodeResult r = DecodeJpeg(file);
    AllocationFaults::Disarm();
    const std::string what = c.File ? c.File : "progressive";
    EXPECT_FALSE(r.Picture) << what;
    EXPECT_EQ(r.Reason, c.Reason) << what << " as " << c.Width << " x " << c.Height;
    EXPECT_LT(AllocationFaults::Largest(), std::size_t{1} << 20) << what;
  }
}

}  // namespace
}  // namespace quelvane

// JPEG reading: libjpeg-turbo's test images against their reference decode,
// EXIF orientation on small fixtures (tests/data/exif/make-fixtures.py),
// refusals of what an 8-bit decoder can't read and of damaged files.
#include <gtest/gtest.h>

#include <string>

#include "imageio/Decoders.h"
#include "tests/imageio/ImageioFixture.h"
#include "tests/imageio/JpegWriter.h"

namespace quelvane {
namespace {

using test::Compare;
using test::DataPath;
using test::ReadFile;

// The binary PPM reference: "P6 w h 255" and RGB rows, top first.
std::unique_ptr<TDib24> ReadPpm(const std::string& path) {
  const std::string s = ReadFile(path);
  int w = 0, h = 0, maxval = 0, n = 0;
  if (std::sscanf(s.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &n) != 3 || maxval != 255) return nullptr;
  const std::size_t start = static_cast<std::size_t>(n) + 1;
  if (s.size() < start + 3u * w * h) return nullptr;
  auto p = std::make_unique<TDib24>(static_cast<std::int16_t>(w), static_cast<std::int16_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto* q = reinterpret_cast<const std::uint8_t*>(s.data() + start + 3 * (std::size_t(y) * w + x));
      p->WritePixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(h - 1 - y), TRgb{q[2], q[1], q[0]});
    }
  return p;
}

TEST(JpegDecoder, BaselineIsWithinThreeOfTheReferenceDecode) {
  const auto reference = ReadPpm(DataPath("jpeg/testorig.ppm"));
  ASSERT_TRUE(reference);
  const TDecodeResult r = DecodeJpeg(ReadFile(DataPath("jpeg/testorig.jpg")));
  ASSERT_TRUE(r.Picture) << r.Reason;
  ASSERT_EQ(r.Picture->Width(), reference->Width());
  ASSERT_EQ(r.Picture->Height(), reference->Height());
  const auto d = Compare(*r.Picture, *reference);
  EXPECT_LE(d.Max, 3);
  EXPECT_LT(d.Mean, 0.5);
}

TEST(JpegDecoder, ProgressiveAndArithmeticCodedFilesLoad) {
  const auto reference = ReadPpm(DataPath("jpeg/testorig.ppm"));
  ASSERT_TRUE(reference);
  for (const char* name : {"jpeg/testimgint.jpg", "jpeg/testimgari.jpg"}) {
    const TDecodeResult r = DecodeJpeg(ReadFile(DataPath(name)));
    ASSERT_TRUE(r.Picture) << name << ": " << r.Reason;
    ASSERT_EQ(r.Picture->Width(), reference->Width()) << name;
    ASSERT_EQ(r.Picture->Height(), reference->Height()) << name;
    // The same photograph, coded with other settings.
    EXPECT_LT(Compare(*r.Picture, *reference).Mean, 4.0) << name;
  }
}

TEST(JpegDecoder, TurnsEveryOrientationUpright) {
  const auto upright = test::ReadBmp(DataPath("exif/upright.bmp"));
  ASSERT_TRUE(upright);
  for (const char* name : {"no-exif", "orientation-1", "orientation-2", "orientation-3", "orientation-4",
                           "orientation-5", "orientation-6", "orientation-7", "orientation-8", "orientation-6-mm"}) {
    const TDecodeResult r = DecodeJpeg(ReadFile(DataPath(std::string("exif/") + name + ".jpg")));
    ASSERT_TRUE(r.Picture) << name << ": " << r.Reason;
    ASSERT_EQ(r.Picture->Width(), 32) << name;
    ASSERT_EQ(r.Picture->Height(), 24) << name;
    // Flat quarters survive the compression nearly unchanged; a wrong turn
    // would swap whole quarters and differ by far more.
    const auto d = Compare(*r.Picture, *upright);
    EXPECT_LT(d.Mean, 3.0) << name;
  }
}

TEST(JpegDecoder, RefusesTwelveBitSamples) {
  const TDecodeResult r = DecodeJpeg(ReadFile(DataPath("jpeg/monkey12.jpg")));
  EXPECT_FALSE(r.Picture);
  EXPECT_NE(r.Reason.find("JPEG: "), std::string::npos) << r.Reason;
}

TEST(JpegDecoder, RefusesCutAndDamagedFiles) {
  const std::string whole = ReadFile(DataPath("jpeg/testorig.jpg"));
  ASSERT_TRUE(DecodeJpeg(whole).Picture);
  // Cuts in the markers, the header and the entropy-coded data.
  for (std::size_t length : {0ul, 2ul, 3ul, 20ul, 200ul, 700ul, whole.size() / 2, whole.size() - 100}) {
    const TDecodeResult r = DecodeJpeg(std::string_view(whole).substr(0, length));
    EXPECT_FALSE(r.Picture) << length;
    EXPECT_FALSE(r.Reason.empty()) << length;
  }
}

TEST(JpegDecoder, RefusesAFileCutShortWithOrWithoutAnEndMarker) {
  // libjpeg would give the missing part grey and only warn ("Premature end of
  // JPEG file", "premature end of data segment").
  for (const char* name : {"jpeg/testorig.jpg", "jpeg/testimgint.jpg", "progressive"}) {
    const std::string whole = name[0] == 'p' ? test::GradientJpeg(300, 200, true) : ReadFile(DataPath(name));
    ASSERT_TRUE(DecodeJpeg(whole).Picture) << name;
    for (const std::size_t length : {whole.size() * 6 / 10, whole.size() - 40})
      for (const bool endMarker : {false, true}) {
        const std::string cut = whole.substr(0, length) + (endMarker ? "\xFF\xD9" : "");
        const TDecodeResult r = DecodeJpeg(cut);
        EXPECT_FALSE(r.Picture) << name << " cut to " << length << (endMarker ? " with" : " without")
                                << " an end marker";
        EXPECT_EQ(r.Reason.rfind("JPEG: ", 0), 0u) << r.Reason;
      }
  }
}

}  // namespace
}  // namespace quelvane

// Frames as PNG files: what is written reads back as the same pixels, and a
// write that fails is reported and leaves no file.
#include "imageio/PngFile.h"

#include <gtest/gtest.h>

#include "imageio/Decoders.h"
#include "tests/imageio/ImageioFixture.h"
#include "tests/support/BitmapBytes.h"

namespace quelvane {
namespace {

using test::TempDir;

// Takes up to Limit bytes, then refuses.
class TLimitedSink : public TByteSink {
 public:
  explicit TLimitedSink(std::size_t limit) : Limit(limit) {}
  bool Write(const void* data, std::size_t size) override {
    // The sum is checked before anything is appended, so a refused write leaves none of its bytes:
    // with Limit 7 and 5 bytes held, a write of 3 is refused whole, and a later write of 2 still
    // fits.
    if (Bytes.size() + size > Limit) return false;
    Bytes.append(static_cast<const char*>(data), size);
    return true;
  }
  std::size_t Limit;
  std::string Bytes;
};

// A picture in which every pixel differs from its neighbours and from its
// mirror images, of a width whose rows carry fill bytes.
std::unique_ptr<TDib24> Gradient(std::int16_t w, std::int16_t h) {
  auto picture = std::make_unique<TDib24>(w, h);
  TDib24& p = *picture;
  for (std::int16_t y = 0; y < h; ++y)
    for (std::int16_t x = 0; x < w; ++x)
      p.WritePixel(x, y,
                   TRgb{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                        static_cast<std::uint8_t>(x * y + 3)});
  return picture;
}

TEST(PngFile, ReadsBackAsTheSamePixels) {
  // At three bytes a pixel these rows take 15, 3 and 192 bytes, so both rows that end on a
  // four-byte boundary and rows that don't are covered.
  for (auto [w, h] : {std::pair<std::int16_t, std::int16_t>{5, 3}, {1, 1}, {64, 2}}) {
    const auto picture = Gradient(w, h);
    TLimitedSink sink(SIZE_MAX);
    ASSERT_TRUE(TPngFile::WriteTo(sink, *picture));
    const TDecodeResult back = DecodePng(sink.Bytes);
    ASSERT_TRUE(back.Picture) << back.Reason;
    EXPECT_TRUE(test::SamePixels(*back.Picture, *picture)) << w << "x" << h;
  }
}

TEST(PngFile, WritesAPictureOfFewerBitsInItsColours) {
  test::BmpLayout layout;
  layout.Width = 3;
  layout.Height = 1;
  layout.Bits = 4;
  layout.ClrUsed = 2;
  layout.Table = {0x102030, 0xF0E0D0};
  // The length is given because the row holds zero bytes, at which a plain C string would end. At
  // four bits a pixel, 0x01 and 0x10 give the table indices 0, 1 and 1; the last half byte and the
  // two zero bytes only fill the row.
  layout.Rows = std::string("\x01\x10\x00\x00", 4);
  TMemorySource source(test::MakeBmp(layout));
  const auto picture = TBmpFile::LoadDib(source);
  ASSERT_TRUE(picture);
  TLimitedSink sink(SIZE_MAX);
  ASSERT_TRUE(TPngFile::WriteTo(sink, *picture));
  const TDecodeResult back = DecodePng(sink.Bytes);
  ASSERT_TRUE(back.Picture);
  EXPECT_TRUE(test::SamePixels(*back.Picture, *picture));
}

TEST(PngFile, ASinkThatRefusesFailsTheWriteAtEveryPoint) {
  const auto picture = Gradient(40, 30);
  TLimitedSink whole(SIZE_MAX);
  ASSERT_TRUE(TPngFile::WriteTo(whole, *picture));
  // Each limit is below the full size, so at least one write must be refused. The result has to be
  // false even where the sink would take a later, smaller write.
  for (std::size_t limit = 0; limit < whole.Bytes.size(); limit += 7) {
    TLimitedSink sink(limit);
    EXPECT_FALSE(TPngFile::WriteTo(sink, *picture)) << limit;
  }
}

TEST(PngFile, AFileThatCantBeWrittenIsReportedAndNotLeft) {
  TempDir dir;
  test::WriteFile(dir / "file.txt", "x");
  test::CollectingSink messages;
  // A plain file stands where the path needs a folder, so the file can't be created, whatever
  // rights the user has.
  EXPECT_FALSE(TPngFile().Write(dir / "file.txt/frame.png", *Gradient(4, 4)));
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_EQ(messages.Texts[0], MsgCantWritePng);
  // The one entry is file.txt itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);
  EXPECT_TRUE(TPngFile().Write(dir / "frame.png", *Gradient(4, 4)));
  EXPECT_TRUE(std::filesystem::exists(dir / "frame.png"));
}

}  // namespace
}  // namespace quelvane

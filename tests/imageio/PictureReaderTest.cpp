// The one entry for pictures of any format: chosen by the first bytes, the
// same picture as a bitmap of the same pixels, the messages of the bitmap
// reader.
#include "imageio/PictureReader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/BmpFile.h"
#include "imageio/PngFile.h"
#include "tests/imageio/ImageioFixture.h"
#include "tests/support/BitmapBytes.h"

namespace quelvane {
namespace {

using test::DataPath;
using test::ReadFile;
using test::TempDir;

// Checks how a picture's format is told from its bytes, and what loading it by path yields: the
// picture, the count of missing rows, a warning or a reason for refusal. Most tests write bytes
// into a temporary directory of their own, load them with LoadPicture or TAnyPictureFile, and
// compare the result with the bitmap reader's picture or with exact message texts. Bitmaps are
// built from a BmpLayout, so that one header field or the number of row bytes can be varied at a
// time.
TEST(PictureReader, TellsTheFormatByTheFirstBytes) {
  struct Case {
    std::string Head;
    TPictureFormat Format;
  };
  // The two RIFF heads differ only from byte 8 on, so "RIFF" alone must not pass for WebP. They
  // are given a length because their size fields contain NULs, where a plain literal would end.
  const Case cases[] = {
      {"BM\x36\x00", TPictureFormat::Bmp},
      {"\x89PNG\r\n\x1a\n", TPictureFormat::Png},
      {"\x89PNG\r\n\x1a", TPictureFormat::Unknown},  // cut signature
      {"\xFF\xD8\xFF\xE0", TPictureFormat::Jpeg},
      {"\xFF\xD8", TPictureFormat::Unknown},
      {std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), TPictureFormat::WebP},
      {std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16), TPictureFormat::Unknown},
      {"GIF89a", TPictureFormat::Unknown},
      {"", TPictureFormat::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatOfFile(c.Head), c.Format) << c.Head;
}

TEST(PictureReader, ReadsByContentWhateverTheName) {
  TempDir dir;
  const std::string png = ReadFile(DataPath("pngsuite/basn2c08.png"));
  // PNG bytes under a .bmp name: a reader that went by the extension would hand them to the bitmap
  // reader and fail.
  test::WriteFile(dir / "looks-like.bmp", png);
  const TPictureLoad load = LoadPicture(dir / "looks-like.bmp");
  ASSERT_TRUE(load.Picture) << load.Reason;
  EXPECT_TRUE(test::SamePixels(*load.Picture, *test::ReadBmp(DataPath("pngsuite/expected/basn2c08.bmp"))));
}

TEST(PictureReader, GivesABitmapTheSameObjectAsTheBitmapReader) {
  test::BmpLayout layout;
  layout.Width = 3;
  layout.Height = 2;
  layout.Bits = 8;
  layout.ClrUsed = 4;
  layout.Table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // Rows are padded to a multiple of 4 bytes, so each row of 3 one-byte pixels ends in a zero that
  // is no pixel: 0 1 2, then 3 2 1.
  layout.Rows = std::string("\x00\x01\x02\x00\x03\x02\x01\x00", 8);
  TempDir dir;
  test::WriteFile(dir / "p.bmp", test::MakeBmp(layout));
  const TPictureLoad load = LoadPicture(dir / "p.bmp");
  ASSERT_TRUE(load.Picture) << load.Reason;
  const auto direct = test::ReadBmp(dir / "p.bmp");
  // An 8-bit bitmap stays an 8-bit picture with its colour table.
  EXPECT_EQ(load.Picture->BitCount(), 8);
  // Asserted, not just expected: memcmp below reads direct's size from both blocks and would run
  // past a smaller one.
  ASSERT_EQ(load.Picture->Block().Size, direct->Block().Size);
  EXPECT_EQ(0, std::memcmp(load.Picture->Block().Data.get(), direct->Block().Data.get(), direct->Block().Size));
}

TEST(PictureReader, TellsHowManyRowsAShortBitmapLacked) {
  test::BmpLayout layout;
  layout.Width = 2;
  layout.Height = 4;
  TempDir dir;
  struct Case {
    const char* Name;
    std::size_t RowBytes;  // of 4 rows of 8 bytes
    std::int32_t Missing;
  };
  // A row that is only partly there counts as missing. 12 bytes hold one whole row of 8 and half
  // of the next, so 3 of 4 are missing; 31 bytes lack only the last byte, yet that costs the whole
  // fourth row.
  const Case cases[] = {{"whole.bmp", 32, 0}, {"short.bmp", 12, 3}, {"one-byte-short.bmp", 31, 1}};
  for (const Case& c : cases) {
    layout.Rows = std::string(c.RowBytes, '\x40');
    test::WriteFile(dir / c.Name, test::MakeBmp(layout));
    const TPictureLoad load = LoadPicture(dir / c.Name);
    ASSERT_TRUE(load.Picture) << c.Name;
    EXPECT_EQ(load.MissingRows, c.Missing) << c.Name;
    EXPECT_EQ(load.Warning, c.Missing ? ShortBitmapMessage(c.Missing, 4) : "") << c.Name;
    // Starts at -1, a count no file can have, so the whole bitmap's 0 shows that Read wrote the
    // value.
    std::int32_t missing = -1;
    EXPECT_TRUE(TAnyPictureFile().Read(dir / c.Name, &missing)) << c.Name;
    EXPECT_EQ(missing, c.Missing) << c.Name;
  }
  test::WriteFile(dir / "a.png", ReadFile(DataPath("pngsuite/basn6a08.png")));
  EXPECT_EQ(LoadPicture(dir / "a.png").MissingRows, 0);
}

TEST(PictureReader, SaysWhyABitmapIsRefusedForItsSizeOrItsMissingRows) {
  struct Case {
    const char* What;
    std::string Bytes;
    std::string Reason;
  };
  const auto sized = [](std::int32_t width, std::int32_t height) {
    test::BmpLayout layout;
    layout.Width = width;
    layout.Height = height;
    // The 64 bytes are more than the zero and negative sizes could use, so those are refused for
    // their header and not for missing rows.
    layout.Rows = std::string(64, '\0');
    return test::MakeBmp(layout);
  };
  // The last case's total is 32767 rows of 98304 bytes: 3 x 32767 is 98301, rounded up to a
  // multiple of 4. Its 58 bytes are 54 of headers and the 4 of row data that the message names.
  const Case cases[] = {
      // Taken at the low 16 bits, 65537 would be 1.
      {"65537 wide", sized(65537, 1), "the picture is 65537 x 1 pixels; at most 32767 are read each way"},
      {"32768 wide", sized(32768, 1), "the picture is 32768 x 1 pixels; at most 32767 are read each way"},
      {"65537 high", sized(1, 65537), "the picture is 1 x 65537 pixels; at most 32767 are read each way"},
      {"no rows", sized(1, 0), "the picture's height is 0: it has no rows"},
      {"top-down", sized(2, -2), "the picture's height, -2, is negative: rows stored top-down are not read"},
      {"no columns", sized(0, 2), "the picture's width, 0, is not positive"},
      {"32767 x 32767 in 58 bytes", test::HostileBmp(),
       "the file ends after 4 of the 3221127168 bytes of its rows; at most 1 MiB may be missing"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    test::WriteFile(dir / "p.bmp", c.Bytes);
    const TPictureLoad load = LoadPicture(dir / "p.bmp");
    EXPECT_FALSE(load.Picture) << c.What;
    EXPECT_EQ(load.Reason, c.Reason) << c.What;
  }
}

TEST(PictureReader, ReadsOnlyTheBytesABitmapsRowsNeed) {
  // A 1 x 1 bitmap padded with 64 MiB that are no part of it (a hole).
  TempDir dir;
  test::BmpLayout layout;
  layout.Width = 1;
  layout.Height = 1;
  layout.Rows = std::string("\x10\x20\x30\x00", 4);
  const std::string bytes = test::MakeBmp(layout);
  test::WriteFile(dir / "padded.bmp", bytes);
  std::filesystem::resize_file(dir / "padded.bmp", bytes.size() + (std::size_t{64} << 20));
  const TPictureLoad load = LoadPicture(dir / "padded.bmp");
  ASSERT_TRUE(load.Picture) << load.Reason;
  // A 40-byte header and one row of 4 bytes: the padding adds nothing to the block.
  EXPECT_EQ(load.Picture->Block().Size, 40u + 4u);
  // Pixels are stored blue, green, red, so red is the third byte of the row.
  EXPECT_EQ(load.Picture->ReadPixel(0, 0).Red, 0x30);
  EXPECT_EQ(load.Warning, "");
}

TEST(PictureReader, APngIsTheSamePictureAsA24BitBitmapOfItsPixels) {
  // The 24-bit bitmap reader's picture is the one every PNG must equal,
  // header and all: the frames drawn from them then agree byte for byte.
  const auto bmp = test::ReadBmp(DataPath("pngsuite/expected/basn6a08.bmp"));
  TempDir dir;
  test::WriteFile(dir / "a.png", ReadFile(DataPath("pngsuite/basn6a08.png")));
  const TPictureLoad png = LoadPicture(dir / "a.png");
  ASSERT_TRUE(png.Picture && bmp);
  EXPECT_NE(dynamic_cast<TDib24*>(png.Picture.get()), nullptr);
  EXPECT_EQ(png.Picture->RowBytes, bmp->RowBytes);
  // The two pictures lie at different addresses, so what is compared is the distance from each
  // header to its first pixel.
  EXPECT_EQ(png.Picture->Bits - reinterpret_cast<std::uint8_t*>(png.Picture->Info),
            bmp->Bits - reinterpret_cast<std::uint8_t*>(bmp->Info));
  EXPECT_TRUE(test::SamePixels(*png.Picture, *bmp));
}

TEST(PictureReader, ShowsTheBitmapReadersMessages) {
  TempDir dir;
  // 60 bytes keep the 8-byte signature and the 25-byte IHDR chunk, so the file is still taken for
  // a PNG and it is the decoder that refuses it. The JPEG cut to 900 bytes likewise keeps its
  // first bytes.
  test::WriteFile(dir / "cut.png", ReadFile(DataPath("pngsuite/basn2c08.png")).substr(0, 60));
  test::WriteFile(dir / "text.png", "hello");
  test::WriteFile(dir / "cut.jpg", ReadFile(DataPath("jpeg/testorig.jpg")).substr(0, 900));
  struct Case {
    std::string Path;
    const char* Message;
    const char* ReasonHas;
  };
  const Case cases[] = {
      {dir / "missing.png", MsgCantOpenBitmap, ""},
      {dir.Path.string(), MsgCantOpenBitmap, ""},
      {dir / "cut.png", MsgCantCreateBitmap, "PNG: "},
      {dir / "cut.jpg", MsgCantCreateBitmap, "JPEG: "},
      {dir / "text.png", MsgCantCreateBitmap, "not a Windows bitmap, PNG, JPEG or WebP file"},
  };
  for (const Case& c : cases) {
    // Made before Read so that it collects the message Read shows; a fresh one for each case keeps
    // the count at one.
    test::CollectingSink sink;
    EXPECT_EQ(TAnyPictureFile().Read(c.Path), nullptr) << c.Path;
    ASSERT_EQ(sink.Texts.size(), 1u) << c.Path;
    EXPECT_EQ(sink.Texts[0], c.Message) << c.Path;
    const TPictureLoad load = LoadPicture(c.Path);
    // A file that opens but can't be decoded still counts as opened; only the missing file and the
    // directory do not.
    EXPECT_EQ(load.Opened, c.Message == MsgCantCreateBitmap) << c.Path;
    // The empty ReasonHas of the unopened paths is found in any string, so for those two the
    // reason is left unchecked.
    EXPECT_NE(load.Reason.find(c.ReasonHas), std::string::npos) << c.Path << ": " << load.Reason;
  }
}

}  // namespace
}  // namespace quelvane

/*
 * Checks pictures in memory: reading and writing pixels, resampled copies, palettes, and the state
 * of an unusable or released picture. Sources are built as BMP bytes and loaded, allocated as raw
 * blocks with a header, or created blank as TDib or TDib24. Coordinates follow storage, so y = 0
 * is the first row stored, the bottom one. Indexed pixels get their colour through the file's
 * table, while 24-bit pixels hold it directly.
 */
#include "image/Dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "image/BmpFile.h"
#include "tests/support/BitmapBytes.h"

namespace quelvane {
namespace {

using test::BmpLayout;
using test::MakeBmp;

std::unique_ptr<TDib> Load(const BmpLayout& layout) {
  TMemorySource source(MakeBmp(layout));
  return TBmpFile::LoadDib(source);
}

// Colour of palette index i in the tests' tables; direct colour for 24 bits.
TRgb ColourOf(int i) {
  // Odd factors give all 256 indexes different values in each channel after the cut to 8 bits, and
  // the three channels use different factors, so a wrong index or swapped channels show up. Index
  // 1 is blue 4, green 7, red 10.
  return {static_cast<std::uint8_t>(i * 3 + 1), static_cast<std::uint8_t>(i * 5 + 2),
          static_cast<std::uint8_t>(i * 7 + 3)};
}

// How each depth stores pixel x of a row.
struct Depth1 {
  static constexpr int Bits = 1;
  // Pixel 0 is the top bit of byte 0; pixel 9 is bit 6 of byte 1. The OR needs a row that starts
  // zeroed.
  static void Set(std::string& row, int x, int i) { row[x / 8] |= static_cast<char>((i & 1) << (7 - x % 8)); }
};
struct Depth4 {
  static constexpr int Bits = 4;
  static void Set(std::string& row, int x, int i) {
    row[x / 2] |= static_cast<char>(x % 2 == 0 ? (i & 15) << 4 : (i & 15));
  }
};
struct Depth8 {
  static constexpr int Bits = 8;
  static void Set(std::string& row, int x, int i) { row[x] = static_cast<char>(i); }
};
struct Depth24 {
  static constexpr int Bits = 24;
  static void Set(std::string& row, int x, int i) {
    const TRgb c = ColourOf(i);
    std::memcpy(&row[3 * x], &c, 3);
  }
};

template <typename D>
class EveryDepth : public ::testing::Test {
 protected:
  // 13 pixels leave the last byte partly used at 1 and 4 bits and need padding at every depth: 2,
  // 7, 13 and 39 bytes become 4, 8, 16 and 40.
  static constexpr int W = 13, H = 3;
  // The index a pixel gets from its stored position.
  static int IndexAt(int x, int y) { return (x * 7 + y * 3) % (D::Bits == 24 ? 64 : (1 << D::Bits)); }
  std::unique_ptr<TDib> Make() {
    BmpLayout layout;
    layout.Width = W;
    layout.Height = H;
    layout.Bits = D::Bits;
    const int rowBytes = RowBytesFor(W, D::Bits);
    for (int y = 0; y < H; ++y) {
      std::string row(static_cast<std::size_t>(rowBytes), '\0');
      for (int x = 0; x < W; ++x) D::Set(row, x, IndexAt(x, y));
      layout.Rows += row;
    }
    if (D::Bits != 24)
      for (int i = 0; i < (1 << D::Bits); ++i) {
        const TRgb c = ColourOf(i);
        layout.Table.push_back(std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue);
      }
    return Load(layout);
  }
};

using Depths = ::testing::Types<Depth1, Depth4, Depth8, Depth24>;
TYPED_TEST_SUITE(EveryDepth, Depths);

TYPED_TEST(EveryDepth, ReadsEveryPixelInStoredRowOrder) {
  auto dib = this->Make();
  ASSERT_TRUE(dib && !dib->IsEmpty());
  EXPECT_EQ(dib->BitCount(), TypeParam::Bits);
  EXPECT_EQ(dib->RowBytes, RowBytesFor(this->W, TypeParam::Bits));
  EXPECT_EQ(dynamic_cast<TDib24*>(dib.get()) != nullptr, TypeParam::Bits == 24);
  for (int y = 0; y < this->H; ++y)
    for (int x = 0; x < this->W; ++x)
      ASSERT_EQ(dib->ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)),
                ColourOf(this->IndexAt(x, y)))
          << x << "," << y;
}

// Doubling repeats each source pixel in a 2 x 2 block, so target (x, y) comes from (x / 2, y / 2),
// with row 0 staying row 0.
TYPED_TEST(EveryDepth, CopyResampledKeepsTheColoursAndOrientation) {
  auto dib = this->Make();
  TDib24 big(2 * this->W, 2 * this->H);
  big.CopyResampled(*dib);
  for (int y = 0; y < 2 * this->H; ++y)
    for (int x = 0; x < 2 * this->W; ++x)
      ASSERT_EQ(big.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)),
                ColourOf(this->IndexAt(x / 2, y / 2)));
}

// A 24-bit picture of another class: copied into through WritePixel.
class OtherDib24 : public TDib24 {
 public:
  using TDib24::TDib24;
};

// Three ways of copying the same random source must agree byte for byte: by rows, through
// WritePixel, and in pieces. The generator has a fixed seed, so a failure comes back on the next
// run.
TEST(Dib, CopyResampledByRowsGivesThePixelCallsBytes) {
  std::mt19937 rng(3);
  struct Size {
    std::int16_t Sw, Sh, Dw, Dh;
  };
  // 4 × 2: rows without fill bytes, the last column repeated; 13 × 9 to
  // 13 × 20: rows copied whole.
  const Size sizes[] = {{1, 1, 7, 5},     {4, 2, 9, 3},     {13, 9, 13, 20}, {13, 9, 31, 17},
                        {64, 48, 21, 11}, {3, 200, 301, 2}, {333, 1, 1, 1}};
  for (const int bits : {24, 8})
    for (const Size& z : sizes) {
      TDibBlock block = AllocDib(z.Sw, z.Sh, static_cast<std::int16_t>(bits));
      // The header is built in place at the start of the raw block, since AdoptDib takes the
      // picture's layout from it.
      auto* h = new (block.Data.get())
          TBitmapInfoHeader{40, z.Sw, z.Sh, 1, static_cast<std::uint16_t>(bits), 0, 0, 0, 0, 0, 0};
      auto* bytes = reinterpret_cast<std::uint8_t*>(h) + 40;
      for (std::size_t i = 0; i < block.Size - 40; ++i) bytes[i] = static_cast<std::uint8_t>(rng());
      auto src = AdoptDib(std::move(block));
      ASSERT_FALSE(src->IsEmpty());
      TDib24 rows(z.Dw, z.Dh);
      OtherDib24 pixels(z.Dw, z.Dh);
      // Makes sure the two copies really take different ways; otherwise their agreement would
      // prove nothing.
      ASSERT_TRUE(rows.CopiesByRows(*src));
      ASSERT_FALSE(pixels.CopiesByRows(*src));
      rows.CopyResampled(*src);
      pixels.CopyResampled(*src);
      const std::size_t size = static_cast<std::size_t>(rows.RowBytes) * z.Dh;
      // The comparison includes the fill bytes at row ends, so rows copied whole must not bring
      // along the source's random ones: 13 pixels are 39 bytes and 1 fill byte.
      EXPECT_EQ(std::memcmp(rows.Bits, pixels.Bits, size), 0) << bits << " bits, " << z.Sw << "x" << z.Sh;
      EXPECT_EQ(rows.BitsChanged, 1);

      // In pieces, each touching its own bytes only: rows from the top down,
      // each row in three parts from the right, so that a part writing past
      // its end would spoil its right neighbour.
      TDib24 pieces(z.Dw, z.Dh);
      const TResampledCopy copy(pieces, *src);
      ASSERT_TRUE(copy.ByRows());
      for (int row = z.Dh - 1; row >= 0; --row) {
        // For a width of 31 the parts are 20 to 31, 10 to 20 and 0 to 10, the end not included.
        // For a width of 1 both cuts are 0, so two of the parts are empty and must write nothing.
        const int a = z.Dw / 3, b = 2 * z.Dw / 3;
        copy.Span(row, b, z.Dw);
        copy.Span(row, a, b);
        copy.Span(row, 0, a);
        // The rows stored before this one are still zeros; a part writing before its row's start
        // would show here. Row 0 compares no bytes.
        EXPECT_EQ(std::memcmp(pieces.Bits, std::vector<std::uint8_t>(size).data(),
                              static_cast<std::size_t>(pieces.RowBytes) * row),
                  0);
      }
      EXPECT_EQ(std::memcmp(pieces.Bits, rows.Bits, size), 0);
    }
}

TEST(Dib, RowBytesArePaddedToFourBytes) {
  EXPECT_EQ(RowBytesFor(101, 24), 304);
  EXPECT_EQ(RowBytesFor(1364, 24), 4092);
  EXPECT_EQ(RowBytesFor(3, 1), 4);
  EXPECT_EQ(RowBytesFor(4096, 24), 12288);  // wider than 16-bit row arithmetic allows
}

TEST(Dib, NibblesAndBitsAreMostSignificantFirst) {
  BmpLayout four;
  four.Width = 2;
  four.Height = 1;
  four.Bits = 4;
  four.Rows = std::string("\x12\0\0\0", 4);
  four.Table = {0x000000, 0x0000FF, 0x00FF00};
  auto dib4 = Load(four);
  EXPECT_EQ(dib4->ReadPixel(0, 0), (TRgb{0xFF, 0, 0}));  // high nibble: index 1, blue
  EXPECT_EQ(dib4->ReadPixel(1, 0), (TRgb{0, 0xFF, 0}));  // low nibble: index 2, green
  BmpLayout one;
  one.Width = 9;
  one.Height = 1;
  one.Bits = 1;
  one.Rows = std::string("\x80\x80\0\0", 4);
  one.Table = {0x000000, 0xFFFFFF};
  auto dib1 = Load(one);
  EXPECT_EQ(dib1->ReadPixel(0, 0), (TRgb{255, 255, 255}));
  EXPECT_EQ(dib1->ReadPixel(1, 0), (TRgb{0, 0, 0}));
  EXPECT_EQ(dib1->ReadPixel(8, 0), (TRgb{255, 255, 255}));
}

TEST(Dib, TwentyFourBitPixelBytesAreBlueGreenRed) {
  TDib24 dib(2, 2);
  dib.Row(0)[0] = 10;
  dib.Row(0)[1] = 20;
  dib.Row(0)[2] = 30;
  EXPECT_EQ(dib.ReadPixel(0, 0), (TRgb{10, 20, 30}));
  // Bytes set through Row leave BitsChanged alone; WritePixel sets it, and Draw renders its
  // stretched bitmap again because of it.
  EXPECT_EQ(dib.BitsChanged, 0);
  dib.WritePixel(1, 1, TRgb{1, 2, 3});
  EXPECT_EQ(dib.Row(1)[3], 1);
  EXPECT_EQ(dib.Row(1)[5], 3);
  EXPECT_EQ(dib.BitsChanged, 1);
}

TEST(Dib, NewPictureIsBlackWithAFullHeader) {
  TDib24 dib(5, 3);
  ASSERT_FALSE(dib.IsEmpty());
  EXPECT_EQ(dib.Info->biSize, 40u);
  EXPECT_EQ(dib.Info->biPlanes, 1);
  EXPECT_EQ(dib.Info->biBitCount, 24);
  EXPECT_EQ(dib.Bits - reinterpret_cast<std::uint8_t*>(dib.Info), 40);
  EXPECT_EQ(dib.Block().Size, 40u + 16 * 3);
  EXPECT_EQ(dib.ReadPixel(4, 2), TRgb{});
  EXPECT_EQ(dib.UsePrestretched, 1);
  EXPECT_EQ(dib.PaletteEntryCount, 256);
}

// An index holds red in its top three bits, green in the next three and blue in the low two, in
// steps of 32, 32 and 64. 0x25 is 001 001 01, so each channel is one step up.
TEST(Dib, FixedPaletteEntries) {
  TDib24 dib(1, 1);
  EXPECT_EQ(dib.PaletteEntries[0], (TPaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(dib.PaletteEntries[0xFF], (TPaletteEntry{224, 224, 192, 0}));
  EXPECT_EQ(dib.PaletteEntries[0x25], (TPaletteEntry{32, 32, 64, 0}));
}

TEST(Dib, ColourTableLengthDecidesWhereRowsStart) {
  BmpLayout eight;
  eight.Bits = 8;
  eight.ClrUsed = 16;
  auto dib8 = Load(eight);
  ASSERT_TRUE(dib8);
  // 16 entries of 4 bytes move the rows to 104, yet the palette still has 256 entries.
  EXPECT_EQ(dib8->Bits - reinterpret_cast<std::uint8_t*>(dib8->Info), 40 + 64);
  EXPECT_EQ(dib8->PaletteEntryCount, 256);

  BmpLayout rgb;
  // A 24-bit file may carry a table too: its two entries, 8 bytes, just shift the rows.
  rgb.ClrUsed = 2;
  rgb.Table = {0x123456, 0xABCDEF};
  auto dib24 = Load(rgb);
  ASSERT_TRUE(dib24);
  EXPECT_EQ(dib24->Bits - reinterpret_cast<std::uint8_t*>(dib24->Info), 48);
  EXPECT_EQ(dib24->PaletteEntries[0xFF], (TPaletteEntry{224, 224, 192, 0}));  // still the fixed palette
}

TEST(Dib, EntriesPastAShortColourTableReadAsBlack) {
  BmpLayout layout;
  layout.Width = 2;
  layout.Height = 1;
  layout.Bits = 8;
  layout.ClrUsed = 2;
  // Both entries are white, so black for index 7 can only come from beyond the table.
  layout.Table = {0xFFFFFF, 0xFFFFFF};
  layout.Rows = std::string("\x01\x07\0\0", 4);
  auto dib = Load(layout);
  EXPECT_EQ(dib->ReadPixel(0, 0), (TRgb{255, 255, 255}));
  EXPECT_EQ(dib->ReadPixel(1, 0), TRgb{});
}

TEST(Dib, CopyResampledDownTakesEveryOtherPixel) {
  TDib24 src(8, 8), dst(4, 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      src.WritePixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                     TRgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0});
  dst.CopyResampled(src);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(dst.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)),
                (TRgb{static_cast<std::uint8_t>(2 * x), static_cast<std::uint8_t>(2 * y), 0}));
}

// The block holds four rows, 40 + 4 * 12 = 88 bytes, but the header asks for eight, 136 in all;
// the constructor has to compare the two before it sets Bits.
TEST(Dib, ABlockTooSmallForItsRowsGivesAnEmptyPicture) {
  TDibBlock block = AllocDib(4, 4, 24);
  new (block.Data.get()) TBitmapInfoHeader{40, 4, 8, 1, 24, 0, 0, 0, 0, 0, 0};  // claims 8 rows
  TDib dib(std::move(block));
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.Bits, nullptr);
  EXPECT_EQ(dib.Palette, nullptr);
}

TEST(Dib, ReleaseEmptiesButKeepsTheDisplayFlags) {
  TDib24 dib(3, 3);
  dib.DisablePrestretch();
  dib.StretchedWidth = 7;
  dib.Release();
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.UsePrestretched, 0);
  EXPECT_EQ(dib.StretchedWidth, 7);
  EXPECT_EQ(dib.PaletteEntries, nullptr);
}

// WritePixel takes effect in TDib24; this indexed picture keeps both its bytes and its flag.
TEST(Dib, PlainPicturesIgnoreWrites) {
  TDib dib(4, 4, 8);
  ASSERT_FALSE(dib.IsEmpty());
  dib.WritePixel(1, 1, TRgb{9, 9, 9});
  EXPECT_EQ(dib.Row(1)[1], 0);
  EXPECT_EQ(dib.BitsChanged, 0);
}

}  // namespace
}  // namespace quelvane

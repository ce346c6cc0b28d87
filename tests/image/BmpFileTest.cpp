/*
 * Checks loading and saving BMP files with TBmpFile. MakeBmp turns a BmpLayout into file bytes,
 * which reach the loader through a file in a TempDir and Read, or straight from memory through
 * LoadDib. A CollectingSink set up before the call gathers the messages shown, so their number and
 * order can be compared exactly. Saving goes through WriteTo into a memory sink or through Write
 * to a path, and two tests load the result again to compare pixels.
 */
#include "image/BmpFile.h"

#include <gtest/gtest.h>

#include "tests/support/TestNames.h"

#include <filesystem>
#include <ostream>

#include "platform/ByteSink.h"
#include "tests/support/BitmapBytes.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/SyncRecorder.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::BmpLayout;
using test::CollectingSink;
using test::MakeBmp;
using test::TempDir;

struct Rejection {
  const char* what;
  std::string bytes;
  friend void PrintTo(const Rejection& r, std::ostream* os) { *os << r.what; }
};

// Starts from the default layout and applies one change, so a case differs from it only in what it
// names. The parameter is a plain function pointer, so the lambdas passed in cannot capture
// anything.
BmpLayout With(void (*change)(BmpLayout&)) {
  BmpLayout s;
  change(s);
  return s;
}

class RejectedFile : public ::testing::TestWithParam<Rejection> {};

TEST_P(RejectedFile, ShowsTheOneMessageAndGivesNoPicture) {
  TempDir dir;
  test::WriteFile(dir / "bad.bmp", GetParam().bytes);
  CollectingSink sink;
  TBmpFile bmp;
  EXPECT_EQ(bmp.Read(dir / "bad.bmp"), nullptr);
  EXPECT_EQ(sink.Texts, std::vector<std::string>{MsgCantCreateBitmap});
  EXPECT_EQ(sink.Captions, std::vector<std::string>{""});
}

// Limits are tried just past the edge: 13 bytes is one short of the 14-byte file header, and 17 or
// 257 colours one more than 4 or 8 bits can index. The width 0x18000 is positive as 32 bits, but
// its low 16 bits, 0x8000, are -32768 when read as signed. The RLE cases also set the matching
// depth, so that the compression is the reason to refuse.
INSTANTIATE_TEST_SUITE_P(
    Files, RejectedFile,
    ::testing::Values(
        Rejection{"empty", ""}, Rejection{"thirteen bytes", MakeBmp({}).substr(0, 13)},
        Rejection{"not BM", "BA" + MakeBmp({}).substr(2)},
        Rejection{"OS/2 header", MakeBmp(With([](BmpLayout& s) { s.HeaderSize = 12; }))},
        Rejection{"V5 header", MakeBmp(With([](BmpLayout& s) { s.HeaderSize = 124; }))},
        Rejection{"RLE8", MakeBmp(With([](BmpLayout& s) { s.Bits = 8, s.Compression = 1; }))},
        Rejection{"RLE4", MakeBmp(With([](BmpLayout& s) { s.Bits = 4, s.Compression = 2; }))},
        Rejection{"16 bits", MakeBmp(With([](BmpLayout& s) { s.Bits = 16; }))},
        Rejection{"32 bits", MakeBmp(With([](BmpLayout& s) { s.Bits = 32; }))},
        Rejection{"two planes", MakeBmp(With([](BmpLayout& s) { s.Planes = 2; }))},
        Rejection{"4 bits, 17 colours", MakeBmp(With([](BmpLayout& s) { s.Bits = 4, s.ClrUsed = 17; }))},
        Rejection{"8 bits, 257 colours", MakeBmp(With([](BmpLayout& s) { s.Bits = 8, s.ClrUsed = 257; }))},
        Rejection{"24 bits, 257 colours", MakeBmp(With([](BmpLayout& s) { s.ClrUsed = 257; }))},
        Rejection{"zero width", MakeBmp(With([](BmpLayout& s) { s.Width = 0; }))},
        Rejection{"top-down", MakeBmp(With([](BmpLayout& s) { s.Height = -2; }))},
        Rejection{"negative low 16 bits", MakeBmp(With([](BmpLayout& s) { s.Width = 0x18000; }))},
        Rejection{"32767 x 32767 x 24 in 58 bytes", test::HostileBmp()},
        Rejection{"rows past the end", [] {
                    std::string s = MakeBmp({});
                    s[10] = static_cast<char>(0xFF);  // bfOffBits far beyond the file
                    return s;
                  }()}),
    test::NameByWhat());

TEST(BmpFile, AMissingFileGivesOnlyTheOpenMessage) {
  TempDir dir;
  CollectingSink sink;
  TBmpFile bmp;
  EXPECT_EQ(bmp.Read(dir / "none.bmp"), nullptr);
  EXPECT_EQ(bmp.Read(dir.Path.string()), nullptr);  // a directory
  EXPECT_EQ(sink.Texts, (std::vector<std::string>{MsgCantOpenBitmap, MsgCantOpenBitmap}));
}

// 16 is the largest table a 4-bit pixel can index; the refused cases above hold the 17 that is one
// too many.
TEST(BmpFile, FourBitsWithSixteenColoursLoads) {
  BmpLayout layout;
  layout.Bits = 4;
  layout.ClrUsed = 16;
  TMemorySource source(MakeBmp(layout));
  EXPECT_NE(TBmpFile::LoadDib(source), nullptr);
}

TEST(BmpFile, AGapBeforeTheRowsIsSkipped) {
  BmpLayout layout;
  layout.Width = 1;
  layout.Height = 1;
  layout.Bits = 8;
  layout.Gap = 100;
  layout.Table = {0, 0x102030};
  // The length is given because the constructor from a C string alone would stop at the first zero
  // byte.
  layout.Rows = std::string("\x01\0\0\0", 4);
  TMemorySource source(MakeBmp(layout));
  auto dib = TBmpFile::LoadDib(source);
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->ReadPixel(0, 0), (TRgb{0x30, 0x20, 0x10}));
}

TEST(BmpFile, ATruncatedFileGetsItsMissingRowsBlack) {
  BmpLayout layout;
  layout.Width = 2;
  layout.Height = 3;
  layout.Rows = std::string(9, '\x7F');  // one row of 8 bytes out of three, and a byte of the next
  TMemorySource source(MakeBmp(layout));
  std::int32_t missingRows = -1;
  auto dib = TBmpFile::LoadDib(source, &missingRows);
  ASSERT_TRUE(dib);
  EXPECT_EQ(missingRows, 2);  // the partly filled row counts as missing
  EXPECT_EQ(dib->ReadPixel(1, 0), (TRgb{0x7F, 0x7F, 0x7F}));
  EXPECT_EQ(dib->ReadPixel(1, 2), TRgb{});
  // The block has room for all three rows, 24 bytes after the header, though the file brought only
  // 9; reading row 2 stays inside it.
  EXPECT_GE(dib->Block().Size, 40u + 3 * 8);
}

// The 1228800 row bytes exceed the allowance, so both sides of the limit can be reached. At the
// limit 1048576 bytes are missing, which is 341.33 rows of 3072 and counts as 342; with one byte
// more the file is refused.
TEST(BmpFile, AFileMayLackAtMostOneMebibyteOfItsRows) {
  BmpLayout layout;
  layout.Width = 1024;
  layout.Height = 400;  // 1228800 bytes of rows
  const std::size_t rowArea = 3 * 1024 * 400;
  const struct {
    std::size_t missing;
    bool loads;
    std::int32_t missingRows;  // of 3072 bytes each
  } cases[] = {
      {0, true, 0},           {3, true, 1},  // the last pixel
      {3072, true, 1},        {3073, true, 2}, {MaxMissingPixelBytes, true, 342}, {MaxMissingPixelBytes + 1, false, 0},
      {rowArea - 1, false, 0}};
  for (const auto& c : cases) {
    layout.Rows = std::string(rowArea - c.missing, '\x11');
    TMemorySource source(MakeBmp(layout));
    std::int32_t missingRows = -1;
    auto dib = TBmpFile::LoadDib(source, &missingRows);
    EXPECT_EQ(dib != nullptr, c.loads) << c.missing << " bytes missing";
    if (c.loads) {
      EXPECT_EQ(missingRows, c.missingRows) << c.missing << " bytes missing";
    }
    if (!dib) continue;
    EXPECT_EQ(dib->ReadPixel(0, 0), (TRgb{0x11, 0x11, 0x11}));
    EXPECT_EQ(dib->ReadPixel(1023, 399), c.missing ? TRgb{} : (TRgb{0x11, 0x11, 0x11}));
  }
}

// A row of three pixels is 9 bytes, padded to 12, so the file is 14 + 40 + 2 * 12 = 78 bytes and
// the rows start at 54.
TEST(BmpFile, WritesA24BitPictureOfThreeByTwoAsSeventyEightBytes) {
  TDib24 dib(3, 2);
  dib.WritePixel(2, 1, TRgb{1, 2, 3});
  TMemorySink out;
  ASSERT_TRUE(TBmpFile::WriteTo(out, dib));
  const std::string& bytes = out.Bytes();
  ASSERT_EQ(bytes.size(), 78u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(bytes[2], 78);
  EXPECT_EQ(bytes[10], 54);
  EXPECT_EQ(bytes.substr(14, 40), std::string(reinterpret_cast<const char*>(dib.Info), 40));
  EXPECT_EQ(bytes[54 + 12 + 6], 1);  // second row, third pixel
  TMemorySource in(bytes);
  auto back = TBmpFile::LoadDib(in);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ReadPixel(2, 1), (TRgb{1, 2, 3}));
}

// The file header, the picture's header with its table, the rows: whichever
// write the sink refuses, the writer gives up and says so.
TEST(BmpFile, StopsAtTheFirstWriteTheSinkRefuses) {
  TDib24 dib(3, 2);
  // After 0, each limit is one byte short of a block's end: the file header at 14, the info header
  // at 54, the last row at 78.
  for (std::size_t limit : {0u, 13u, 14u + 39u, 77u}) {
    TMemorySink out(limit);
    EXPECT_FALSE(TBmpFile::WriteTo(out, dib)) << limit;
  }
  TMemorySink exact(78);
  EXPECT_TRUE(TBmpFile::WriteTo(exact, dib));
}

TEST(BmpFile, APalettedPictureWritesItsColourTableAndReadsBackTheSame) {
  TempDir dir;
  BmpLayout layout;
  layout.Width = 5;
  layout.Height = 2;
  layout.Bits = 4;
  layout.ClrUsed = 3;
  layout.Table = {0x112233, 0x445566, 0x778899};
  layout.Rows = std::string("\x01\x20\x10\0\x22\x11\x00\0", 8);
  TMemorySource source(MakeBmp(layout));
  auto dib = TBmpFile::LoadDib(source);
  ASSERT_TRUE(TBmpFile().Write(dir / "p.bmp", *dib));
  // Three entries of 4 bytes: the table is saved at its own length, not filled up to 16.
  EXPECT_EQ(test::ReadFile(dir / "p.bmp")[10], 54 + 12);
  TMemorySink out;
  ASSERT_TRUE(TBmpFile::WriteTo(out, *dib));
  EXPECT_EQ(test::ReadFile(dir / "p.bmp"), out.Bytes());
  auto back = TBmpFile().Read(dir / "p.bmp");
  ASSERT_TRUE(back);
  for (std::int16_t y = 0; y < 2; ++y)
    for (std::int16_t x = 0; x < 5; ++x) EXPECT_EQ(back->ReadPixel(x, y), dib->ReadPixel(x, y));
}

TEST(BmpFile, AFailedWriteShowsTheMessageAndLeavesNoFile) {
  TempDir dir;
  CollectingSink sink;
  TDib24 dib(300, 300);
  {
    // A 300 x 300 picture needs over 270000 bytes, so this write breaks off partway. The block
    // ends the limit before the next write, which fails for its missing folder instead.
    test::FileSizeLimit limit(10000);
    EXPECT_FALSE(TBmpFile().Write(dir / "a.bmp", dib));
  }
  EXPECT_FALSE(TBmpFile().Write(dir / "missing/a.bmp", dib));
  EXPECT_EQ(sink.Texts, (std::vector<std::string>{MsgCantWriteBitmap, MsgCantWriteBitmap}));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path));
}

TEST(BmpFile, AWriteProtectedFileIsRefusedWithTheMessageAndKept) {
  TempDir dir;
  test::OrdinaryUser user(dir.Path);
  // Permission bits do not stop the superuser, so without an ordinary user to switch to the
  // refusal cannot be seen and the test is skipped.
  if (const std::string why = user.Unavailable(); !why.empty()) GTEST_SKIP() << why;
  user.Run([&] {
    CollectingSink sink;
    test::WriteFile(dir / "a.bmp", "old");
    ASSERT_EQ(::chmod((dir / "a.bmp").c_str(), 0444), 0);
    EXPECT_FALSE(TBmpFile().Write(dir / "a.bmp", TDib24(3, 2)));
    EXPECT_EQ(sink.Texts, std::vector<std::string>{MsgCantWriteBitmap});
    EXPECT_EQ(test::ReadFile(dir / "a.bmp"), "old");
  });
}

TEST(BmpFile, ASavedBitmapIsOnTheDiskBeforeWriteReturns) {
  TempDir dir;
  test::WriteFile(dir / "a.bmp", "old");
  test::SyncRecorder recorder(dir / "a.bmp");
  ASSERT_TRUE(TBmpFile().Write(dir / "a.bmp", TDib24(3, 2)));
  ASSERT_EQ(recorder.Calls.size(), 2u);
  // The file sync comes while a.bmp still reads "old", so the new bytes are on disk before they
  // replace it; the directory sync then makes the replacement last.
  EXPECT_EQ(recorder.Calls[0], (test::SyncCall{false, "old"}));
  EXPECT_TRUE(recorder.Calls[1].Directory);
}

}  // namespace
}  // namespace quelvane

/*
 * Checks the bytes the Targa writer produces, in memory, on disk and against reference files. Most
 * tests pass a TMemorySink to the static WriteTo and look at the collected bytes; those that go
 * through Write use a temporary directory and read the file back. The golden tests load a suite
 * bitmap, write it as a frame and compare the whole result, with WithGolden choosing the bitmaps
 * that have a reference. A separate test holds that choice against the reference directory, so
 * that no reference drops out unnoticed.
 */
#include "render/TargaFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "image/BmpFile.h"
#include "platform/ByteSink.h"
#include "platform/ByteSource.h"
#include "tests/support/BitmapBytes.h"
#include "tests/support/BmpSuite.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::CollectingSink;
using test::ReadFile;
using test::TempDir;

// Each byte becomes two digits and a space, so buf holds four chars with the terminating zero, and
// the space after the last byte is cut off. Reading the bytes as unsigned char matters: a
// sign-extended 0xC8 would print as FFFFFFC8 and be cut to FFF.
std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

TEST(TargaFile, A320By200FrameHasItsExactHeaderAndSize) {
  TDib24 dib(320, 200);
  TMemorySink out;
  ASSERT_TRUE(TTargaFile::WriteTo(out, dib));
  const std::string& bytes = out.Bytes();
  // 320 × 200 × 3 = 192000 pixel bytes after the 18 header bytes.
  EXPECT_EQ(bytes.size(), 192018u);
  // Sizes are stored low byte first: 320 is 0x0140, so 40 01, and 200 is C8 00. The 18 near the
  // end is hexadecimal for 24 bits per pixel.
  EXPECT_EQ(Hex(bytes.substr(0, 18)), "00 00 02 00 00 00 00 00 00 00 00 00 40 01 C8 00 18 00");
}

TEST(TargaFile, RowsHaveNoFillBytesAndStartAtTheBottom) {
  // A row of 321 pixels takes 963 bytes, which 4 doesn't divide. Rows filled up to 964, as in a
  // bitmap file, would make the size below 200 bytes too large.
  TDib24 dib(321, 200);
  dib.WritePixel(0, 0, TRgb{1, 2, 3});      // bottom-left
  dib.WritePixel(320, 199, TRgb{7, 8, 9});  // top-right
  TMemorySink out;
  ASSERT_TRUE(TTargaFile::WriteTo(out, dib));
  const std::string& bytes = out.Bytes();
  EXPECT_EQ(bytes.size(), 18u + 963 * 200);
  EXPECT_EQ(bytes.substr(18, 3), "\x01\x02\x03");
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\x07\x08\x09");
}

TEST(TargaFile, AFileHoldsExactlyTheBytesWrittenToASink) {
  TempDir dir;
  TDib24 dib(7, 3);
  dib.WritePixel(6, 2, TRgb{4, 5, 6});
  TMemorySink out;
  ASSERT_TRUE(TTargaFile::WriteTo(out, dib));
  ASSERT_TRUE(TTargaFile().Write(dir / "f.tga", dib));
  EXPECT_EQ(ReadFile(dir / "f.tga"), out.Bytes());
}

// Whichever write the sink refuses, the writer gives up and says so: the
// header, the first row, a middle row, the last row.
TEST(TargaFile, StopsAtTheFirstWriteTheSinkRefuses) {
  TDib24 dib24(5, 4);
  test::BmpLayout layout;
  layout.Width = 5;
  layout.Height = 4;
  layout.Bits = 8;
  TMemorySource source(test::MakeBmp(layout));
  auto dib8 = TBmpFile::LoadDib(source);
  ASSERT_TRUE(dib8);
  // Both bitmaps are written with three bytes per pixel, whatever their own depth, so one size
  // serves for both: the header and four rows of 15 bytes.
  const std::size_t size = 18 + 15 * 4;
  for (const TDib* dib : std::initializer_list<const TDib*>{&dib24, dib8.get()}) {
    // Limits 0 and 17 end in the header, 32 is one byte short of the first row's end, 48 takes
    // exactly two rows and refuses the third, and 77 lacks just the last byte.
    for (std::size_t limit : {std::size_t{0}, std::size_t{17}, std::size_t{18 + 14}, std::size_t{18 + 30}, size - 1}) {
      TMemorySink out(limit);
      EXPECT_FALSE(TTargaFile::WriteTo(out, *dib)) << dib->BitCount() << " bits, " << limit;
      EXPECT_LE(out.Bytes().size(), limit);
    }
    // Room for exactly the whole file is enough, so the refusals above come from the limit and not
    // from the bitmap.
    TMemorySink exact(size);
    EXPECT_TRUE(TTargaFile::WriteTo(exact, *dib)) << dib->BitCount() << " bits";
  }
}

TEST(TargaFile, WritingTwiceKeepsTheSecondContent) {
  TempDir dir;
  TDib24 dib(2, 2);
  ASSERT_TRUE(TTargaFile().Write(dir / "00000005.tga", dib));
  dib.WritePixel(0, 0, TRgb{9, 9, 9});
  ASSERT_TRUE(TTargaFile().Write(dir / "00000005.tga", dib));
  EXPECT_EQ(ReadFile(dir / "00000005.tga")[18], 9);
  // One directory entry means the second write replaced the first file and left no helper file
  // beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);
}

TEST(TargaFile, ReadGivesNothing) { EXPECT_EQ(TTargaFile().Read("any.tga"), nullptr); }

TEST(TargaFile, AFileThatCantBeWrittenShowsTheMessageAndLeavesNoFile) {
  TempDir dir;
  CollectingSink sink;
  TDib24 dib(320, 200);
  // The parent directories don't exist, and the writer is not expected to create them.
  EXPECT_FALSE(TTargaFile().Write(dir / "no/such/dir/00000000.tga", dib));
  {
    // The limit holds until the end of this block, so the write starts and then fails partway
    // through the pixels.
    test::FileSizeLimit limit(50000);  // as a full disk: the frame is 192018 bytes
    EXPECT_FALSE(TTargaFile().Write(dir / "00000000.tga", dib));
  }
  EXPECT_EQ(sink.Texts, (std::vector<std::string>{MsgCantWriteTarga, MsgCantWriteTarga}));
  EXPECT_EQ(sink.Captions, (std::vector<std::string>{"", ""}));
  // The second write had already begun its file, so an empty directory shows that the partial file
  // was removed.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path));
}

// A bitmap read in and written as a frame equals the reference Targa file
// made by other tools, byte for byte, whatever the bitmap's depth.
class GoldenTarga : public ::testing::TestWithParam<test::SuiteFile> {};

TEST_P(GoldenTarga, MatchesTheReferenceFile) {
  const std::string name = GetParam().Path;
  auto dib = TBmpFile().Read(test::SuiteDir() + name);
  ASSERT_TRUE(dib);
  TMemorySink out;
  ASSERT_TRUE(TTargaFile::WriteTo(out, *dib));
  // Replaces the four characters of the extension: a path "a/b.bmp" is compared with
  // "golden-tga/a/b.tga".
  const std::string golden = test::SuiteDir() + "golden-tga/" + name.substr(0, name.size() - 4) + ".tga";
  EXPECT_EQ(out.Bytes(), ReadFile(golden));
}

// Runs while the parameterised tests are being set up, before any of them starts. Bitmaps that
// aren't expected to load or have no reference are left out without a message, which is why the
// set is checked again below.
std::vector<test::SuiteFile> WithGolden() {
  std::vector<test::SuiteFile> out;
  for (const auto& f : test::SuiteFiles()) {
    const std::string golden = test::SuiteDir() + "golden-tga/" + f.Path.substr(0, f.Path.size() - 4) + ".tga";
    if (f.Loads && std::filesystem::exists(golden)) out.push_back(f);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Suite, GoldenTarga, ::testing::ValuesIn(WithGolden()),
                         [](const auto& test_info) { return test::SuiteTestName(test_info.param); });

// A golden file whose bitmap is missing or refused would silently compare nothing.
TEST(GoldenTargaSet, EveryGoldenFileHasALoadingBitmap) {
  // Both sets hold paths without extension, relative to their own root and with forward slashes,
  // so that they can be compared as text.
  std::set<std::string> golden, compared;
  const std::filesystem::path dir = test::SuiteDir() + "golden-tga/";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      golden.insert(std::filesystem::relative(entry.path(), dir).replace_extension().generic_string());
  for (const auto& f : WithGolden())
    compared.insert(std::filesystem::path(f.Path).replace_extension().generic_string());
  EXPECT_EQ(golden, compared);
}

TEST(TargaFile, MatchesAGimpMadeFileForTheSamePicture) {
  TempDir dir;
  const std::string data = std::string(QUELVANE_TEST_DATA) + "/tga-pillow/";
  auto dib = TBmpFile().Read(data + "200x32_rgb.bmp");
  ASSERT_TRUE(dib);
  ASSERT_TRUE(TTargaFile().Write(dir / "out.tga", *dib));
  // 200 × 32 × 3 + 18 = 19218. Only the reference is cut there, so bytes it has after the pixels
  // don't count, while extra bytes in our file would fail the test.
  EXPECT_EQ(ReadFile(dir / "out.tga"), ReadFile(data + "200x32_rgb_bl_raw.tga").substr(0, 19218));
}

#ifdef QUELVANE_SYSTEM_PYTHON
// An independent reader (Pillow) opens our frame upright with our pixels.
TEST(TargaFile, OpensUprightInPillow) {
  TempDir dir;
  TDib24 dib(5, 3);
  // Every pixel carries its own position, so a flipped, mirrored or shifted picture can't pass.
  for (std::int16_t y = 0; y < 3; ++y)
    for (std::int16_t x = 0; x < 5; ++x)
      dib.WritePixel(x, y, TRgb{static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(100 + y), 200});
  ASSERT_TRUE(TTargaFile().Write(dir / "f.tga", dib));
  const std::string script =
      "from PIL import Image\n"
      "im = Image.open(r'" +
      (dir / "f.tga") +
      "').convert('RGB')\n"
      "out = open(r'" +
      (dir / "pixels.txt") +
      "', 'w')\n"
      "for y in range(im.size[1]):\n"
      "    out.write(' '.join('%d,%d,%d' % im.getpixel((x, y)) for x in range(im.size[0])) + '\\n')\n";
  test::WriteFile(dir / "read.py", script);
  const std::string command = std::string(QUELVANE_SYSTEM_PYTHON) + " " + (dir / "read.py");
  ASSERT_EQ(std::system(command.c_str()), 0) << "Pillow (python3-pil) is needed";
  // Top row first as shown: stored row 2.
  std::string expected;
  // The first member of TRgb is read back as blue, so the order turns round: the top left pixel,
  // stored as 0, 102, 200, is expected as "200,102,0".
  for (int row = 0; row < 3; ++row) {
    for (int x = 0; x < 5; ++x)
      expected += (x ? " " : "") + std::string("200,") + std::to_string(100 + (2 - row)) + "," + std::to_string(10 * x);
    expected += "\n";
  }
  EXPECT_EQ(ReadFile(dir / "pixels.txt"), expected);
}
#endif

}  // namespace
}  // namespace quelvane

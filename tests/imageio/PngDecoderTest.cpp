// PNG reading: every colour type, depth and interlacing of the PngSuite gives
// the pixels of its expected bitmap (made by tests/data/pngsuite/make-expected.py);
// damaged files are refused with a reason and never crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imageio/Decoders.h"
#include "tests/imageio/ImageioFixture.h"
#include "tests/support/TestNames.h"

namespace quelvane {
namespace {

using test::DataPath;
using test::ReadFile;

// Feeds DecodePng intact files, damaged files and files built in memory, and checks the picture,
// the warning or the reason that comes back. The suite's names are read from the data directory,
// so a new PNG there is tested at once and needs an expected bitmap of the same name; a separate
// test lists files that must be present. Damage is tested three ways: stored broken files, cuts of
// a good file, and chunks put together by Chunk and PngHeader. The line drawn is whether the image
// data is whole: damage before its end refuses the file, while damage after it leaves the picture
// and adds a warning.
std::vector<std::string> SuiteNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(DataPath("pngsuite")))
    if (e.path().extension() == ".png") names.push_back(e.path().stem().string());
  // A directory is listed in no fixed order; sorting keeps the order of the tests the same on
  // every machine.
  std::sort(names.begin(), names.end());
  return names;
}

// The parameter is a file name without its extension, used for both the PNG and its expected
// bitmap.
class PngSuite : public ::testing::TestWithParam<std::string> {};

TEST_P(PngSuite, GivesTheExpectedPixels) {
  const TDecodeResult r = DecodePng(ReadFile(DataPath("pngsuite/" + GetParam() + ".png")));
  ASSERT_TRUE(r.Picture) << r.Reason;
  // Low depths, grey and palette files are all widened to 24 bits, so one comparison serves every
  // colour type.
  EXPECT_EQ(r.Picture->BitCount(), 24);
  const auto expected = test::ReadBmp(DataPath("pngsuite/expected/" + GetParam() + ".bmp"));
  ASSERT_TRUE(expected);
  EXPECT_TRUE(test::SamePixels(*r.Picture, *expected));
}

// SuiteNames runs while the tests are being registered, before any of them starts. Each file's
// stem becomes a test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryFile, PngSuite, ::testing::ValuesIn(SuiteNames()),
                         [](const auto& test_info) { return test_info.param; });

TEST(PngDecoder, SuiteCoversEveryColourTypeDepthAndInterlacing) {
  // The parameterised test above must not silently run on fewer files.
  const auto names = SuiteNames();
  for (const char* n : {"basn0g01", "basn0g02",  "basn0g04",  "basn0g08",  "basn0g16",  "basn2c08",  "basn2c16",
                        "basn3p01", "basn3p02",  "basn3p04",  "basn3p08",  "basn4a08",  "basn4a16",  "basn6a08",
                        "basn6a16", "ibasn0g01", "ibasn3p01", "ibasn6a16", "ftbbn0g04", "ftbwn0g16", "ftp1n3p08"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

// One stored file and whether it should still give a picture.
struct DamagedCase {
  const char* Name;
  bool Loads;  // the image data is whole; only an ancillary chunk is damaged
};

class DamagedPng : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPng, IsRefusedUnlessOnlyAnAncillaryChunkIsDamaged) {
  const TDecodeResult r = DecodePng(ReadFile(DataPath(std::string("png-damaged/") + GetParam().Name)));
  if (GetParam().Loads) {
    EXPECT_TRUE(r.Picture) << r.Reason;
  } else {
    EXPECT_FALSE(r.Picture);
    // With a start position of 0, rfind can match only at the beginning, so this tests the prefix.
    EXPECT_EQ(r.Reason.rfind("PNG: ", 0), 0u) << r.Reason;
    // The prefix is 5 characters long, so a longer reason says something after it.
    EXPECT_GT(r.Reason.size(), 5u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LibpngCrashersAndShortPalettes, DamagedPng,
    ::testing::Values(DamagedCase{"bad_iCCP.png", false}, DamagedCase{"badadler.png", false},
                      DamagedCase{"badcrc.png", false}, DamagedCase{"empty_ancillary_chunks.png", true},
                      DamagedCase{"huge_IDAT.png", false}, DamagedCase{"huge_bKGD_chunk.png", false},
                      DamagedCase{"huge_cHRM_chunk.png", false}, DamagedCase{"huge_eXIf_chunk.png", false},
                      DamagedCase{"huge_gAMA_chunk.png", false}, DamagedCase{"huge_hIST_chunk.png", false},
                      DamagedCase{"huge_iCCP_chunk.png", false}, DamagedCase{"huge_iTXt_chunk.png", false},
                      DamagedCase{"huge_juNK_unsafe_to_copy.png", false},
                      DamagedCase{"huge_juNk_safe_to_copy.png", false}, DamagedCase{"huge_pCAL_chunk.png", false},
                      DamagedCase{"huge_pHYs_chunk.png", false}, DamagedCase{"huge_sCAL_chunk.png", false},
                      DamagedCase{"huge_sPLT_chunk.png", false}, DamagedCase{"huge_sRGB_chunk.png", false},
                      DamagedCase{"huge_sTER_chunk.png", false}, DamagedCase{"huge_tEXt_chunk.png", false},
                      DamagedCase{"huge_tIME_chunk.png", false}, DamagedCase{"huge_zTXt_chunk.png", false},
                      DamagedCase{"regression-palette-8.png", false}, DamagedCase{"small-palette-1.png", false},
                      DamagedCase{"small-palette-2.png", false}, DamagedCase{"small-palette-4.png", false},
                      DamagedCase{"small-palette-8.png", false}, DamagedCase{"test-palette-1.png", false},
                      DamagedCase{"test-palette-2.png", false}, DamagedCase{"test-palette-4.png", false},
                      DamagedCase{"test-palette-8.png", false}),
    [](const auto& test_info) {
      const std::string name = test_info.param.Name;
      // Drops the 4 characters of ".png"; each name in the table must end in it.
      return test::TestName(name.substr(0, name.size() - 4));
    });

TEST(PngDecoder, RefusesEveryCutOfAGoodFile) {
  const std::string whole = ReadFile(DataPath("pngsuite/basn2c08.png"));
  ASSERT_TRUE(DecodePng(whole).Picture);
  // Every length short of the IEND chunk: in the signature, the header, the image data.
  for (std::size_t length = 0; length + 12 < whole.size(); ++length) {
    const TDecodeResult r = DecodePng(std::string_view(whole).substr(0, length));
    EXPECT_FALSE(r.Picture) << length;
    EXPECT_FALSE(r.Reason.empty()) << length;
  }
}

// Appends v with its highest byte first, the order PNG uses for its numbers: 0x01020304 becomes 01
// 02 03 04.
void Be32(std::string& s, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
}

// A chunk with its length and CRC.
std::string Chunk(const std::string& type, const std::string& body) {
  // The checksum covers the type and the body, whereas the length written below counts the body
  // alone.
  const std::string data = type + body;
  // The CRC-32 that PNG prescribes, worked out bit by bit: it starts with all bits set, takes the
  // low bit first and is inverted when written.
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  std::string s;
  Be32(s, static_cast<std::uint32_t>(body.size()));
  s += data;
  Be32(s, ~crc);
  return s;
}

// The signature, an 8-bit RGB header of any size and an image data chunk
// far too short for it.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string ihdr;
  Be32(ihdr, width);
  Be32(ihdr, height);
  // After the size come depth 8, colour type 2 (RGB), and zeros for compression, filter and no
  // interlacing. The explicit length keeps those zeros in the string.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", ihdr) + Chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
}

TEST(PngDecoder, AFileDamagedOnlyAfterItsImageDataLoadsWithAWarning) {
  for (const char* name : {"pngsuite/basn2c08.png", "pngsuite/ibasn2c08.png"}) {
    const std::string whole = ReadFile(DataPath(name));
    const TDecodeResult intact = DecodePng(whole);
    ASSERT_TRUE(intact.Picture) << name;
    EXPECT_EQ(intact.Warning, "") << name;
    const std::string body = whole.substr(0, whole.size() - 12);  // all but the end chunk
    const std::string end = whole.substr(whole.size() - 12);
    std::string badEnd = whole;
    // The last byte belongs to the end chunk's CRC, so flipping one bit makes the checksum wrong
    // and leaves the rest intact.
    badEnd.back() = static_cast<char>(badEnd.back() ^ 1);
    // Chunk gives this body a correct CRC and the next line spoils it, so the extra chunk is wrong
    // in both content and checksum.
    std::string brokenData = Chunk("IDAT", "not deflate");
    brokenData.back() = static_cast<char>(brokenData.back() ^ 1);
    struct Case {
      const char* What;
      std::string File;
    };
    // The junk stands where a chunk's length is due: "junk" read as a big-endian number is
    // 0x6A756E6B, more than 1.7 billion bytes and far past the end of the file.
    const Case cases[] = {
        {"a bad checksum on the end chunk", badEnd},
        {"junk after the image data", body + "junk, not a chunk" + end},
        {"a broken extra image data chunk", body + brokenData + end},
        {"the file cut in its end chunk", whole.substr(0, whole.size() - 5)},
        {"the file cut before its end chunk", body},
    };
    for (const Case& c : cases) {
      const TDecodeResult r = DecodePng(c.File);
      ASSERT_TRUE(r.Picture) << name << ", " << c.What << ": " << r.Reason;
      // Loading is not enough: the damage must not have changed a single pixel.
      EXPECT_TRUE(test::SamePixels(*r.Picture, *intact.Picture)) << name << ", " << c.What;
      // Only the text up to the bracket is fixed, since the detail inside it depends on the kind
      // of damage.
      EXPECT_EQ(r.Warning.rfind("the PNG file is damaged after its image data (", 0), 0u)
          << name << ", " << c.What << ": " << r.Warning;
    }
    // A cut inside the image data still loses pixels.
    EXPECT_FALSE(DecodePng(whole.substr(0, whole.size() - 40)).Picture) << name;
  }
}

TEST(PngDecoder, RefusesPicturesBeyondTheStoresSizeByTheHeaderAlone) {
  struct Case {
    std::uint32_t Width, Height;
    const char* Reason;
  };
  // Each file is 53 bytes, and deflate unpacks to at most about 1032 times its input, here some
  // 54,700 bytes. A 100 x 100 picture needs 100 rows of 301 bytes, 30,100 in all, which is within
  // that; 32767 x 1 needs 98,302, which is not.
  for (const Case c :
       {Case{32768, 1, "PNG: the picture is 32768 x 1 pixels; at most 32767 are read each way"},
        Case{1, 32768, "PNG: the picture is 1 x 32768 pixels; at most 32767 are read each way"},
        Case{100000, 100000, "PNG: the picture is 100000 x 100000 pixels; at most 32767 are read each way"},
        // Sizes the store takes, but far beyond what the few bytes of image data can unpack to.
        Case{32767, 32767, "PNG: the file is too short for the picture it announces"},
        Case{32767, 1, "PNG: the file is too short for the picture it announces"},
        // Small enough for the data: refused only when the data runs out.
        Case{100, 100, "PNG: "}}) {
    const TDecodeResult r = DecodePng(PngHeader(c.Width, c.Height));
    EXPECT_FALSE(r.Picture);
    EXPECT_EQ(r.Reason.rfind(c.Reason, 0), 0u) << c.Width << "x" << c.Height << ": " << r.Reason;
    // "PNG: " would match any refusal, so this makes sure that the small picture was not turned
    // away by the size estimate.
    if (c.Width == 100) {
      EXPECT_EQ(r.Reason.find("too short"), std::string::npos) << r.Reason;
    }
  }
}

}  // namespace
}  // namespace quelvane

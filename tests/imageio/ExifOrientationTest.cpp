// The EXIF orientation reader on hand-made APP1 payloads.
#include "imageio/ExifOrientation.h"

#include <gtest/gtest.h>

#include <string>

namespace quelvane {
namespace {

// An APP1 payload whose IFD0 holds entries (tag, type, count, value).
struct Entry {
  std::uint16_t Tag, Type;
  std::uint32_t Count;
  std::uint16_t Value;
};
std::string Exif(bool bigEndian, std::initializer_list<Entry> entries, std::uint32_t ifdOffset = 8) {
  // The explicit length keeps the two NULs after "Exif"; without it the string would end at the
  // first of them.
  std::string s("Exif\0\0", 6);
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      // Both orders write only the low bytes of v: 0x0112 in 2 bytes becomes 01 12 big-endian and
      // 12 01 little-endian.
      const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
      s.push_back(static_cast<char>(v >> shift));
    }
  };
  s += bigEndian ? "MM" : "II";
  put(42, 2);
  put(ifdOffset, 4);
  // Offsets count from the byte order mark and the header takes 8 bytes, so an offset of 20 puts
  // 12 zero bytes before the IFD. An offset below 8 would wrap the unsigned subtraction.
  s.append(ifdOffset - 8, '\0');
  put(static_cast<std::uint32_t>(entries.size()), 2);
  for (const Entry& e : entries) {
    put(e.Tag, 2);
    put(e.Type, 2);
    put(e.Count, 4);
    // A SHORT fills the first two bytes of the four-byte value field in either byte order; the
    // zeros after it are padding.
    put(e.Value, 2);
    put(0, 2);
  }
  put(0, 4);
  return s;
}

int Orientation(const std::string& s) {
  return ExifOrientation(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

TEST(ExifOrientation, ReadsTheTagInEitherByteOrderAmongOtherEntries) {
  for (bool big : {false, true})
    for (std::uint16_t v = 1; v <= 8; ++v) {
      EXPECT_EQ(Orientation(Exif(big, {{0x010F, 2, 4, 0}, {0x0112, 3, 1, v}, {0x0131, 2, 4, 0}})), v)
          << big << " " << v;
      EXPECT_EQ(Orientation(Exif(big, {{0x0112, 3, 1, v}}, 20)), v) << "IFD further in";
    }
}

TEST(ExifOrientation, IsUprightForAnythingElse) {
  const std::string good = Exif(false, {{0x0112, 3, 1, 6}});
  ASSERT_EQ(Orientation(good), 6);
  struct Case {
    const char* What;
    std::string Bytes;
  };
  std::string wrongMagic = good;
  // Byte 8 follows "Exif", its two NULs and the byte order mark; it is the low byte of the
  // little-endian 42.
  wrongMagic[8] = 43;
  std::string badOrder = good;
  badOrder[6] = 'X';
  std::string notExif = good;
  notExif[0] = 'e';
  std::string farIfd = good;  // IFD0 said to lie 4 GB in
  // Bytes 10 to 13 hold the IFD offset, here 0xFFFFFFF0: adding even a small length to it in 32
  // bits would wrap round.
  farIfd.replace(10, 4, "\xF0\xFF\xFF\xFF");
  const Case cases[] = {
      {"no orientation tag", Exif(false, {{0x010F, 2, 4, 0}})},
      {"value 0", Exif(false, {{0x0112, 3, 1, 0}})},
      {"value 9", Exif(true, {{0x0112, 3, 1, 9}})},
      {"not a SHORT", Exif(false, {{0x0112, 4, 1, 6}})},
      {"two values", Exif(false, {{0x0112, 3, 2, 6}})},
      {"IFD beyond the end", farIfd},
      {"not TIFF", wrongMagic},
      {"no byte order", badOrder},
      {"not Exif", notExif},
      {"empty", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Orientation(c.Bytes), 1) << c.What;
  // Every cut of a good block ends before the value, or gives the value.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const int o = Orientation(good.substr(0, n));
    // The value ends at byte 26: 6 for "Exif" and its NULs, 8 of header, 2 of entry count, then 10
    // for tag, type, count and value.
    EXPECT_TRUE(o == 1 || (o == 6 && n >= 6 + 8 + 2 + 10)) << n;
  }
}

}  // namespace
}  // namespace quelvane

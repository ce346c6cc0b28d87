// Memory running out at each allocation of a bitmap load, or of a new
// picture, gives no picture (never half of one), throws nothing and leaves
// nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "image/BmpFile.h"
#include "platform/ByteSource.h"
#include "tests/support/AllocationFaults.h"
#include "tests/support/BitmapBytes.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::AllocationFaults;
using test::FailAllocation;
using test::QuietSink;

std::string Bitmap(std::uint16_t bits) {
  test::BmpLayout b;
  b.Width = 13;
  b.Height = 7;
  b.Bits = bits;
  for (int i = 0; i < 256; ++i) b.Table.push_back(0x010203u * static_cast<std::uint32_t>(i));
  for (int i = 0; i < RowBytesFor(13, bits) * 7; ++i) b.Rows.push_back(static_cast<char>(i * 37));
  return test::MakeBmp(b);
}

// Every allocation of the operation fails once, in turn, until a run needs
// fewer than the one that would fail; run(picture) tells whether it made one.
template <typename Run>
void FailEachAllocation(Run run, const char* what) {
  for (long n = 1;; ++n) {
    bool made = false, threw = false;
    {
      FailAllocation fail(n);
      try {
        made = run();
      } catch (...) {
        threw = true;
      }
    }
    EXPECT_FALSE(threw) << what << " threw when allocation " << n << " failed";
    if (!AllocationFaults::Injected()) {
      EXPECT_TRUE(made) << what << " fails without a fault";
      EXPECT_GT(n, 1) << what << " allocates nothing";
      return;
    }
    EXPECT_FALSE(made) << what << " made a picture without allocation " << n;
    EXPECT_EQ(AllocationFaults::Live(), 0) << what << " kept memory after allocation " << n << " failed";
  }
}

class BitmapLoad : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(BitmapLoad, FromMemoryFailsCleanlyAtEveryAllocation) {
  TMemorySource source(Bitmap(GetParam()));
  FailEachAllocation(
      [&] {
        source.Seek(0);
        const std::unique_ptr<TDib> dib = TBmpFile::LoadDib(source);
        if (!dib || dib->IsEmpty()) return false;
        // A picture that came out is complete.
        EXPECT_EQ(dib->Width(), 13);
        EXPECT_TRUE(dib->PaletteEntries);
        return true;
      },
      "a bitmap load from memory");
}

TEST_P(BitmapLoad, FromAFileFailsWithTheMessageAtEveryAllocation) {
  test::TempDir dir;
  const std::string path = dir / "picture.bmp";
  test::WriteFile(path, Bitmap(GetParam()));
  QuietSink sink;
  FailEachAllocation(
      [&] {
        sink.Shown = 0;
        const std::unique_ptr<TDib> dib = TBmpFile().Read(path);
        if (dib) return !dib->IsEmpty() && sink.Shown == 0;
        // A failed read tells the user why.
        EXPECT_EQ(sink.Shown, 1);
        EXPECT_STREQ(sink.Last, MsgCantCreateBitmap);
        return false;
      },
      "a bitmap read");
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapLoad, ::testing::Values(1, 4, 8, 24));

TEST(NewPicture, IsEmptyWhenAnyAllocationFails) {
  for (std::int16_t bits : {1, 4, 8, 24})
    FailEachAllocation(
        [&] {
          TDib dib(40, 30, bits);
          return !dib.IsEmpty();
        },
        "a new picture");
}

// The scaled copy's tables only save work: without memory for any of them
// the copy computes the columns itself and gives the same bytes.
TEST_P(BitmapLoad, ScaledCopyGivesTheSameBytesAtEveryAllocation) {
  TMemorySource source(Bitmap(GetParam()));
  const std::unique_ptr<TDib> src = TBmpFile::LoadDib(source);
  ASSERT_TRUE(src && !src->IsEmpty());
  TDib24 want(29, 11);  // wider than the source: columns repeat
  want.CopyResampled(*src);
  const std::size_t size = static_cast<std::size_t>(want.RowBytes) * want.Height();
  for (long n = 1;; ++n) {
    TDib24 copy(29, 11);
    ASSERT_FALSE(copy.IsEmpty());
    bool threw = false;
    {
      FailAllocation fail(n);
      try {
        copy.CopyResampled(*src);
      } catch (...) {
        threw = true;
      }
    }
    EXPECT_FALSE(threw) << "allocation " << n;
    EXPECT_EQ(std::memcmp(copy.Bits, want.Bits, size), 0) << "allocation " << n;
    EXPECT_EQ(copy.BitsChanged, 1) << "allocation " << n;
    if (!AllocationFaults::Injected()) {
      EXPECT_GT(n, 1) << "the copy allocates nothing";
      break;
    }
    EXPECT_EQ(AllocationFaults::Live(), 0) << "allocation " << n;
  }
}

}  // namespace
}  // namespace quelvane

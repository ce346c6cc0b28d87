// Reading test pictures through the readers under test and comparing
// pictures pixel by pixel.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "image/BmpFile.h"
#include "imageio/Decoders.h"
#include "imageio/PictureReader.h"
#include "platform/ByteSource.h"
#include "tests/support/TestFiles.h"

namespace quelvane::test {

// Finds test files under the data directory fixed at build time, loads bitmaps through the bitmap
// reader and compares two pictures in memory. ReadBmp gives the expected picture; SamePixels then
// demands equality, while Compare measures how far a lossy decode strays. Both address pixels by
// stored row, so the two pictures must share one row order.
inline std::string DataPath(const std::string& name) { return std::string(QUELVANE_TEST_DATA) + "/" + name; }

inline std::unique_ptr<TDib> ReadBmp(const std::string& path) {
  TMemorySource source(ReadFile(path));
  return TBmpFile::LoadDib(source);
}

// Equal size and equal stored rows, byte for byte.
inline ::testing::AssertionResult SamePixels(const TDib& a, const TDib& b) {
  // The loops below read b at a's coordinates, so unequal sizes have to end the comparison here.
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return ::testing::AssertionFailure() << "size " << a.Width() << "x" << a.Height() << " vs " << b.Width() << "x"
                                         << b.Height();
  for (std::int16_t y = 0; y < a.Height(); ++y)
    for (std::int16_t x = 0; x < a.Width(); ++x) {
      const TRgb p = a.ReadPixel(x, y), q = b.ReadPixel(x, y);
      if (p.Blue != q.Blue || p.Green != q.Green || p.Red != q.Red)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") of the stored rows: " << int(p.Red) << "," << int(p.Green) << ","
               << int(p.Blue) << " vs " << int(q.Red) << "," << int(q.Green) << "," << int(q.Blue);
    }
  return ::testing::AssertionSuccess();
}

// Mean and largest absolute difference over every sample of equal-sized pictures.
struct Difference {
  double Mean = 0;
  int Max = 0;
};
// The sizes are not compared here: b must be at least as large as a, and a must not be empty, or
// the mean divides by zero.
inline Difference Compare(const TDib& a, const TDib& b) {
  Difference d;
  long long sum = 0;
  for (std::int16_t y = 0; y < a.Height(); ++y)
    for (std::int16_t x = 0; x < a.Width(); ++x) {
      const TRgb p = a.ReadPixel(x, y), q = b.ReadPixel(x, y);
      for (int e : {p.Blue - q.Blue, p.Green - q.Green, p.Red - q.Red}) {
        // Absolute values keep a brighter sample from cancelling a darker one: +4 and -4 add 8,
        // not 0.
        sum += std::abs(e);
        d.Max = std::max(d.Max, std::abs(e));
      }
    }
  d.Mean = static_cast<double>(sum) / (3.0 * a.Width() * a.Height());
  return d;
}

}  // namespace quelvane::test

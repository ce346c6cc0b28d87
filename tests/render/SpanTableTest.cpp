// A band's spans found from the lines' closed form against the spans of
// every traced point.
#include "render/SpanTable.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/LineDDA.h"

namespace quelvane {
namespace {

// The whole outline traced point by point, as the renderer did it.
void Traced(TSpanTable& t, const int (&p)[6]) {
  t.Reset();
  auto add = [&t](int x, int y) { t.AddPoint(x, y); };
  LineDDA(p[0], p[1], p[2], p[3], add);
  LineDDA(p[2], p[3], p[4], p[5], add);
  LineDDA(p[4], p[5], p[0], p[1], add);
}

void Banded(TSpanTable& t, const int (&p)[6], int rowBegin, int rowEnd) {
  t.Reset(rowBegin, rowEnd);
  t.AddLine(p[0], p[1], p[2], p[3], rowBegin, rowEnd);
  t.AddLine(p[2], p[3], p[4], p[5], rowBegin, rowEnd);
  t.AddLine(p[4], p[5], p[0], p[1], rowBegin, rowEnd);
}

void ExpectSameRows(const TSpanTable& traced, const TSpanTable& banded, int rowBegin, int rowEnd, const int (&p)[6]) {
  for (int y = rowBegin; y < rowEnd; ++y) {
    ASSERT_EQ(traced.MinX[y], banded.MinX[y])
        << "row " << y << " of " << p[0] << "," << p[1] << " " << p[2] << "," << p[3] << " " << p[4] << "," << p[5];
    ASSERT_EQ(traced.MaxX[y], banded.MaxX[y]) << "row " << y;
  }
}

TEST(SpanTable, EveryBandOfSmallTrianglesMatchesTheTracedOutline) {
  // All triangles whose corners lie on a small grid around a 5 × 4 table,
  // in every band of that table.
  TSpanTable traced(5, 4), banded(5, 4);
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b)
      for (int c = 0; c < 64; c += 3) {
        const int p[6] = {a % 8 - 2, a / 8 - 2, b % 8 - 2, b / 8 - 2, c % 8 - 2, c / 8 - 2};
        Traced(traced, p);
        for (int begin = 0; begin < 4; ++begin)
          for (int end = begin + 1; end <= 4; ++end) {
            Banded(banded, p, begin, end);
            ExpectSameRows(traced, banded, begin, end, p);
            if (HasFatalFailure()) return;
          }
      }
}

TEST(SpanTable, BandsOfLongAndFarLinesMatchTheTracedOutline) {
  std::mt19937 rng(5);
  TSpanTable traced(640, 480), banded(640, 480);
  for (int i = 0; i < 400; ++i) {
    // Corners anywhere in 16 bits, or near the table, or a sliver.
    std::uniform_int_distribution<int> far(-32768, 32767), near(-100, 740);
    int p[6];
    for (int& v : p) v = i % 3 == 0 ? far(rng) : near(rng);
    if (i % 5 == 0) {
      p[4] = (p[0] + p[2]) / 2 + 1;
      p[5] = (p[1] + p[3]) / 2;
    }
    Traced(traced, p);
    std::uniform_int_distribution<int> row(0, 480);
    int begin = row(rng), end = row(rng);
    if (begin > end) std::swap(begin, end);
    Banded(banded, p, begin, end);
    ExpectSameRows(traced, banded, begin, end, p);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace quelvane

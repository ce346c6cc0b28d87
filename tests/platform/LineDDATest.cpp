/*
 * Checks which points LineDDA visits and in what order, first on short lines with their points
 * written out, then on random lines against a closed formula. Both go through Trace, which gathers
 * the callback's points in a vector, so a missing, extra or misplaced point fails the comparison.
 * The start belongs to the line and the far end doesn't, so a line whose ends coincide has no
 * points.
 */
#include "platform/LineDDA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include "platform/DeviceContext.h"

namespace quelvane {
namespace {

std::vector<TPoint> Trace(int x1, int y1, int x2, int y2) {
  std::vector<TPoint> points;
  LineDDA(x1, y1, x2, y2, [&](int x, int y) { points.push_back({x, y}); });
  return points;
}

struct LineCase {
  int x1, y1, x2, y2;
  std::vector<TPoint> expected;
  // GoogleTest finds this by argument-dependent lookup and prints the line's ends when a case
  // fails.
  friend void PrintTo(const LineCase& c, std::ostream* os) {
    *os << "(" << c.x1 << "," << c.y1 << ")->(" << c.x2 << "," << c.y2 << ")";
  }
};

class LineDDACases : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineDDACases, ListsThePointsWithoutTheFarEnd) {
  const LineCase& c = GetParam();
  EXPECT_EQ(Trace(c.x1, c.y1, c.x2, c.y2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineDDACases,
                         ::testing::Values(LineCase{5, 5, 5, 5, {}}, LineCase{0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
                                           LineCase{3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}}},
                                           LineCase{0, 0, 0, -2, {{0, 0}, {0, -1}}},
                                           LineCase{0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
                                           // Equal differences step along x; the half step rounds up.
                                           LineCase{0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
                                           LineCase{0, 0, -4, -2, {{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}}},
                                           LineCase{0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}}));

// Every point follows n = n1 + sign(dn)·floor((2·i·|dn| + |dm|) / (2·|dm|)).
TEST(LineDDA, MatchesTheClosedFormOnRandomLines) {
  // A fixed seed repeats the same lines on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-700, 700);
  for (int k = 0; k < 2000; ++k) {
    const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
    const int dx = x2 - x1, dy = y2 - y1;
    // The longer axis moves by one each step; a tie goes to x.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int dm = xMajor ? dx : dy, dn = xMajor ? dy : dx;
    const int am = std::abs(dm), an = std::abs(dn);
    std::vector<TPoint> expected;
    // When both ends coincide am is 0 and the body never runs, so the division by 2 * am is never
    // by zero.
    for (int i = 0; i < am; ++i) {
      const int m = (xMajor ? x1 : y1) + i * (dm < 0 ? -1 : 1);
      // The division works on absolute values and the sign is applied after it, so a line and its
      // mirror image round alike. For (0,0) to (4,2), am is 4 and an is 2: i = 1 gives 8 / 8 = 1,
      // i = 2 gives 12 / 8 = 1 and i = 3 gives 16 / 8 = 2.
      const int n = (xMajor ? y1 : x1) + (dn < 0 ? -1 : 1) * ((2 * i * an + am) / (2 * am));
      expected.push_back(xMajor ? TPoint{m, n} : TPoint{n, m});
    }
    ASSERT_EQ(Trace(x1, y1, x2, y2), expected) << x1 << "," << y1 << " -> " << x2 << "," << y2;
  }
}

}  // namespace
}  // namespace quelvane

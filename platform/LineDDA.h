// The points of a digital line, from the first end towards the second, the
// second end itself left out. A line from a point to itself has no point.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace quelvane {

// Calls plot(x, y) for each point. Along the major axis m (x when both
// differences are equal) the i-th point is m1 + i·sign(dm); across it,
// n1 + sign(dn)·floor((2·i·|dn| + |dm|) / (2·|dm|)), for i = 0 .. |dm| − 1.
template <typename Plot>
void LineDDA(int x1, int y1, int x2, int y2, Plot&& plot) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  const int ax = std::abs(dx);
  const int ay = std::abs(dy);
  const bool xMajor = ax >= ay;
  const int steps = xMajor ? ax : ay;
  if (steps == 0) return;
  const int minor = xMajor ? ay : ax;
  const int stepM = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int stepN = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int twiceSteps = 2 * steps;
  const int twiceMinor = 2 * minor;
  int m = xMajor ? x1 : y1;
  int n = xMajor ? y1 : x1;
  int acc = steps;  // 2·i·|dn| + |dm|, reduced modulo 2·|dm|
  for (int i = 0; i < steps; ++i) {
    if (xMajor) {
      plot(m, n);
    } else {
      plot(n, m);
    }
    m += stepM;
    acc += twiceMinor;
    if (acc >= twiceSteps) {
      acc -= twiceSteps;
      n += stepN;
    }
  }
}

}  // namespace quelvane

namespace quelvane {

// The points of LineDDA(x1, y1, x2, y2) that lie in rows rowBegin ..
// rowEnd − 1, found without visiting the others: calls row(y, first, last)
// once for each such row, first and last the x of the row's first and last
// point in the line's order. Uses the closed form above: along y the point
// is given at each step; along x the steps of row k are those i with
// 2·k·|dx| − |dx| ≤ 2·i·|dy| < 2·(k + 1)·|dx| − |dx|.
template <typename Row>
void LineDDARows(int x1, int y1, int x2, int y2, int rowBegin, int rowEnd, Row&& row) {
  const std::int64_t dx = std::int64_t{x2} - x1;
  const std::int64_t dy = std::int64_t{y2} - y1;
  const std::int64_t ax = dx < 0 ? -dx : dx;
  const std::int64_t ay = dy < 0 ? -dy : dy;
  const std::int64_t sx = dx < 0 ? -1 : 1;
  const std::int64_t sy = dy < 0 ? -1 : 1;
  if (ax == 0 && ay == 0) return;
  // The rows the line reaches, k = 0 .. kLast steps across from y1.
  const std::int64_t kLast = ax >= ay ? (2 * (ax - 1) * ay + ax) / (2 * ax) : ay - 1;
  std::int64_t lo = sy > 0 ? y1 : y1 - kLast;
  std::int64_t hi = sy > 0 ? y1 + kLast : y1;  // both included
  if (lo < rowBegin) lo = rowBegin;
  if (hi > std::int64_t{rowEnd} - 1) hi = std::int64_t{rowEnd} - 1;
  for (std::int64_t y = lo; y <= hi; ++y) {
    const std::int64_t k = (y - y1) * sy;
    if (ax < ay) {
      const int x = static_cast<int>(x1 + sx * ((2 * k * ax + ay) / (2 * ay)));
      row(static_cast<int>(y), x, x);
      continue;
    }
    // First step of row k (and of row k + 1, less one).
    auto firstStep = [&](std::int64_t kk) -> std::int64_t {
      if (kk == 0) return 0;
      const std::int64_t n = 2 * ax * kk - ax;  // > 0, and ay > 0 here
      return (n + 2 * ay - 1) / (2 * ay);
    };
    const std::int64_t iFirst = firstStep(k);
    std::int64_t iLast = k == kLast ? ax - 1 : firstStep(k + 1) - 1;
    if (iLast > ax - 1) iLast = ax - 1;
    row(static_cast<int>(y), static_cast<int>(x1 + sx * iFirst), static_cast<int>(x1 + sx * iLast));
  }
}

}  // namespace quelvane

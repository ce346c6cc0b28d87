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
// point in the line's order. The closed form above gives the band's first
// row; the rows after it follow by the same remainders as the walk, with no
// division. Along x the steps of row k are those i with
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
  if (lo > hi) return;
  // Rows in the line's order: k from kBegin to kEnd.
  const std::int64_t kBegin = sy > 0 ? lo - y1 : y1 - hi;
  const std::int64_t kEnd = sy > 0 ? hi - y1 : y1 - lo;
  const std::int64_t twiceX = 2 * ax, twiceY = 2 * ay;
  if (ax < ay) {
    // One point a row: x = x1 + sx·floor((2·k·|dx| + |dy|) / (2·|dy|)).
    std::int64_t num = twiceX * kBegin + ay;
    std::int64_t q = num / twiceY, r = num % twiceY;
    for (std::int64_t k = kBegin; k <= kEnd; ++k) {
      const int x = static_cast<int>(x1 + sx * q);
      row(static_cast<int>(y1 + sy * k), x, x);
      r += twiceX;  // |dx| < |dy|: at most one carry
      if (r >= twiceY) {
        r -= twiceY;
        ++q;
      }
    }
    return;
  }
  if (ay == 0) {
    row(y1, x1, static_cast<int>(x1 + sx * (ax - 1)));
    return;
  }
  // First step of row k: ceil((2·k·|dx| − |dx|) / (2·|dy|)), 0 for row 0;
  // kept as first·2|dy| = 2·k·|dx| − |dx| + rest, 0 ≤ rest < 2|dy|.
  auto firstStep = [&](std::int64_t k, std::int64_t& rest) -> std::int64_t {
    const std::int64_t n = twiceX * k - ax;
    if (n <= 0) {
      rest = -n;  // row 0 starts at step 0
      return 0;
    }
    const std::int64_t q = (n + twiceY - 1) / twiceY;
    rest = q * twiceY - n;
    return q;
  };
  const std::int64_t whole = twiceX / twiceY, part = twiceX % twiceY;
  std::int64_t rest;
  std::int64_t first = firstStep(kBegin, rest);
  for (std::int64_t k = kBegin; k <= kEnd; ++k) {
    // The next row's first step, from this one's.
    std::int64_t next, nextRest;
    if (k == 0 && rest >= twiceY) {
      next = firstStep(1, nextRest);  // row 0 began before the line
    } else {
      const std::int64_t carry = part > rest ? 1 : 0;
      next = first + whole + carry;
      nextRest = rest + carry * twiceY - part;
    }
    std::int64_t last = k == kLast ? ax - 1 : next - 1;
    if (last > ax - 1) last = ax - 1;
    row(static_cast<int>(y1 + sy * k), static_cast<int>(x1 + sx * first), static_cast<int>(x1 + sx * last));
    first = next;
    rest = nextRest;
  }
}

}  // namespace quelvane

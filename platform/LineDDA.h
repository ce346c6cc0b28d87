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

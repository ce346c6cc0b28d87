#include "render/PreciseMap.h"

namespace quelvane {
namespace {

// ⌊n / d⌋ and the remainder in 0 … d − 1, for d > 0.
void FloorDivide(TInt128 n, std::int64_t d, TInt128& quotient, std::int64_t& remainder) {
  quotient = n / d;
  TInt128 r = n % d;
  if (r < 0) {
    quotient -= 1;
    r += d;
  }
  remainder = static_cast<std::int64_t>(r);
}

constexpr TInt128 Half15 = TInt128{1} << 15;

}  // namespace

std::int64_t ExactArea(const TTriangleMap& m) {
  return std::int64_t{m.ExactCX} * m.ExactBY - std::int64_t{m.ExactCY} * m.ExactBX;
}

void TPreciseAxis::Set(const TTriangleMap& output, const TTriangleMap& source, bool rows) {
  // The Result triangle: A = (e, f), B − A = (a, b), C − A = (c, d), each
  // edge below 2^16 in size, and D = c·b − d·a below 2^33.
  const std::int64_t a = output.ExactBX, b = output.ExactBY, c = output.ExactCX, d = output.ExactCY;
  const std::int64_t e = output.OriginX, f = output.OriginY;
  std::int64_t area = c * b - d * a;
  // The source triangle along this axis: A' = o, B' − A' = p1, C' − A' = p2.
  const std::int64_t o = rows ? source.OriginY : source.OriginX;
  const std::int64_t p1 = rows ? source.ExactBY : source.ExactBX;
  const std::int64_t p2 = rows ? source.ExactCY : source.ExactCX;
  const std::int64_t size = rows ? source.Height : source.Width;
  // A corner X, Y (mesh units) has the weights u = (b(X − e) − a(Y − f)) / D
  // of C and v = (c(Y − f) − d(X − e)) / D of B, and its image
  // o + v·p1 + u·p2 = o + ((X − e)·px + (Y − f)·py) / D, each below 2^33:
  std::int64_t px = b * p2 - d * p1;
  std::int64_t py = c * p1 - a * p2;
  if (area < 0) {
    area = -area;
    px = -px;
    py = -py;
  }
  // With X = 16384x / W and Y = 16384y / H, Q = image · size / 16384:
  //   q = size·px / (D·W),
  //   Q(0, y) = size · (g·H + 16384·y·py) / (16384·D·H), g = o·D − e·px − f·py,
  // g below 3·2^48, g·H + 16384·y·py below 2^66, so Q(0, y)·2^32 =
  // size·2^18·(g·H + 2^14·y·py) / (D·H) has a numerator below 2^99 and a
  // denominator D·H below 2^48.
  const std::int64_t w = output.Width, h = output.Height;
  const TInt128 g = TInt128{o} * area - TInt128{e} * px - TInt128{f} * py;
  TInt128 step;
  std::int64_t unused;
  FloorDivide((TInt128{size} * px) << 32, area * w, step, unused);  // below 2^80
  Step = step;
  Denominator = area * h;
  Numerator = (TInt128{size} * g * h) << 18;
  NumeratorStep = (TInt128{size} * py) << 32;  // below 2^80
  FloorDivide(NumeratorStep, Denominator, StepWhole, StepPart);
}

bool TPreciseAxis::Fits64Over(int lastColumn, int rows) const {
  // P is affine, so it is extreme at the corners; the last row's P(0, y)
  // lies between Row + n·StepWhole and Row + n·(StepWhole + 1).
  const TInt128 across = TInt128{lastColumn} * Step;
  const TInt128 n = rows - 1;
  for (const TInt128 left : {Row, Row + n * StepWhole, Row + n * (StepWhole + 1)})
    if (!Fits64(left) || !Fits64(left + across)) return false;
  return Fits64(Step);
}

void TPreciseAxis::StartRow(int y) {
  TInt128 whole;
  FloorDivide(Numerator + y * NumeratorStep, Denominator, whole, Remainder);
  Row = whole + Half15;
}

}  // namespace quelvane

// The precise arithmetic: a Result pixel takes the source cell that holds the
// exact image of its top-left corner under the triangle's affine map (frame
// → frame 0 on the Start picture, frame → the last frame on the Final one).
//
// For one triangle and one source picture, each coordinate of that image in
// source pixels (the column, or the row counted from the top) is an affine
// function of the Result pixel (x, y), Q(x, y) = Q(0, y) + x · q, whose whole
// part is the cell. It is kept in fixed point with 32 fractional bits,
//
//   P(x, y) = R(y) + x · S,  R(y) = ⌊Q(0, y) · 2^32⌋ + 2^15,  S = ⌊q · 2^32⌋,
//
// R(y) exact for every row (a quotient and remainder stepped from row to
// row) and S one constant per triangle, so a row is stepped by additions.
//
// Why the cell is exact: R(y)'s floor loses less than 1 (in units of 2^-32
// pixel) and each of the x ≤ 32766 steps less than 1, so the added 2^15
// leaves 0 < P(x, y) − Q(x, y) · 2^32 ≤ 2^15. The cell ⌊P / 2^32⌋ is
// therefore ⌊Q⌋ unless Q lies less than 2^-17 of a source pixel below a cell
// boundary (where it may be the next cell); an image that falls on a boundary
// exactly, as a picture mapped onto itself or scaled by whole ratios does,
// always gets its own cell. Every integer stays in 128 bits for every
// picture size up to 32767 and every mesh position (the bounds are at each
// quantity in PreciseMap.cpp).
#pragma once

#include <cstdint>

#include "render/TriangleMap.h"

namespace quelvane {

__extension__ typedef __int128 TInt128;

// D = (C − A)x·(B − A)y − (C − A)y·(B − A)x of the triangle, without wrapping;
// zero when its corners lie on one line.
std::int64_t ExactArea(const TTriangleMap& m);

// One coordinate of the source cell, for one triangle, row by row.
class TPreciseAxis {
 public:
  // The source's column (rows false) or row from the top (rows true) for
  // Result pixels of output's triangle; output's ExactArea must not be 0.
  void Set(const TTriangleMap& output, const TTriangleMap& source, bool rows);
  // Row y of the Result picture (from the top); one division.
  void StartRow(int y);
  // The row below the current one, without dividing.
  void NextRow() {
    Row += StepWhole;
    Remainder += StepPart;
    if (Remainder >= Denominator) {
      Remainder -= Denominator;
      Row += 1;
    }
  }
  // P(x, y) on the current row: source pixels × 2^32.
  TInt128 At(int x) const { return Row + x * Step; }
  // Its low 64 bits, which are P itself wherever P fits in 64 bits.
  std::int64_t At64(int x) const {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(Row) +
                                     static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(Step));
  }
  // Whether P fits in 64 bits at every column 0 … lastColumn of the current
  // row and of the rows rows − 1 further down, found without dividing.
  bool Fits64Over(int lastColumn, int rows) const;

  TInt128 Row = 0;   // P(0, y) of the current row
  TInt128 Step = 0;  // S: P(x + 1, y) − P(x, y)

 private:
  TInt128 Numerator = 0;      // Q(0, 0) · 2^32 · Denominator
  TInt128 NumeratorStep = 0;  // its growth per row
  TInt128 StepWhole = 0;      // ⌊NumeratorStep / Denominator⌋
  std::int64_t StepPart = 0;  // and the remainder
  std::int64_t Remainder = 0;
  std::int64_t Denominator = 1;
};

// Where P stays inside 64 bits, which is where the span kernels step it.
constexpr bool Fits64(TInt128 v) { return v >= INT64_MIN && v <= INT64_MAX; }

// A position of any size moved into 64 bits with its cell unchanged once
// clamped into a picture of size cells: −1 or size for those outside.
constexpr std::int64_t ClampPosition(TInt128 v, std::int16_t size) {
  const TInt128 low = -(TInt128{1} << 32), high = TInt128{size} << 32;
  return static_cast<std::int64_t>(v < low ? low : v > high ? high : v);
}

}  // namespace quelvane

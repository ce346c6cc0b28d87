#include "render/MorphRenderer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <typeinfo>

#include "platform/LineDDA.h"
#include "platform/Units.h"
#include "platform/Wrap.h"
#include "render/PreciseMap.h"

namespace quelvane {
namespace {

// Pixel access through the pictures' own virtual calls, for pictures of
// other classes than the standard ones.
struct TReadVirtual {
  const TDib* Dib;
  TRgb operator()(std::int16_t x, std::int16_t y) const { return Dib->ReadPixel(x, y); }
};

struct TWriteVirtual {
  TDib* Dib;
  void operator()(std::int16_t x, std::int16_t y, const TRgb& c) const { Dib->WritePixel(x, y, c); }
};

// A map's source position (mesh units × 65536) along one row of the span.
// XS = V·(B − A)x + U·(C − A)x + A.x·65536 is linear in U and V, and one
// column to the right U grows by K4 and V falls by K6, so in 32-bit
// wrapping arithmetic XS grows by a constant: stepping gives exactly the
// values of the full products.
struct TSourceWalk {
  std::int32_t Xs, Ys, StepX, StepY;
  std::int16_t Width, Height;

  TSourceWalk(const TTriangleMap& m, std::int32_t u, std::int32_t v, std::int32_t k4, std::int32_t k6)
      : Xs(Add32(Add32(Mul32(v, m.EdgeBX), Mul32(u, m.EdgeCX)), Mul32(m.OriginX, FIXED_ONE))),
        Ys(Add32(Add32(Mul32(v, m.EdgeBY), Mul32(u, m.EdgeCY)), Mul32(m.OriginY, FIXED_ONE))),
        StepX(Sub32(Mul32(k4, m.EdgeCX), Mul32(k6, m.EdgeBX))),
        StepY(Sub32(Mul32(k4, m.EdgeCY), Mul32(k6, m.EdgeBY))),
        Width(m.Width),
        Height(m.Height) {}

  // The source cell, clamped into the picture; rows in storage order.
  void Cell(std::int16_t& column, std::int16_t& row) const { SourceCell(Xs, Ys, Width, Height, column, row); }
  void Next() {
    Xs = Add32(Xs, StepX);
    Ys = Add32(Ys, StepY);
  }
};

struct TCoefficients {
  std::int32_t K1, K2, K3, K4, K5, K6;
  std::int32_t W0, W1;
};

// The first pixel's U and V of row y's span.
void RowStart(const TCoefficients& c, int y, int first, std::int32_t& u, std::int32_t& v) {
  const std::int32_t ru = Sub32(c.K1, Mul32(c.K3, y));
  const std::int32_t rv = Add32(Mul32(c.K5, y), c.K2);
  u = Add32(Mul32(c.K4, first), ru);
  v = Sub32(rv, Mul32(c.K6, first));
}

TSourceSteps Steps(const TSourceWalk& w) { return {w.Xs, w.Ys, w.StepX, w.StepY}; }

TRgb Mix(TRgb s, const TRgb& f, const TCoefficients& c) {
  s.Blue = static_cast<std::uint8_t>((s.Blue * c.W0 + f.Blue * c.W1) >> FIXED_SHIFT);
  s.Green = static_cast<std::uint8_t>((s.Green * c.W0 + f.Green * c.W1) >> FIXED_SHIFT);
  s.Red = static_cast<std::uint8_t>((s.Red * c.W0 + f.Red * c.W1) >> FIXED_SHIFT);
  return s;
}

// Pictures of other classes: every pixel through the virtual accessors.
template <bool Morph>
void DrawRowsVirtual(const TMorphRenderer& r, const TCoefficients& c, TDib& output, int rowBegin, int rowEnd) {
  const TReadVirtual readStart{r.StartMap.Picture}, readFinal{r.FinalMap.Picture};
  const TWriteVirtual write{&output};
  const std::int16_t h = r.OutputMap.Height;
  for (int y = rowBegin; y < rowEnd; ++y) {
    const std::int16_t maxX = r.Spans->MaxX[y];
    if (maxX < 0) continue;
    const int first = r.Spans->MinX[y];
    std::int32_t u, v;
    RowStart(c, y, first, u, v);
    TSourceWalk fromStart(r.StartMap, u, v, c.K4, c.K6);
    TSourceWalk fromFinal(r.FinalMap, u, v, c.K4, c.K6);
    const auto outRow = static_cast<std::int16_t>(h - 1 - y);
    for (int x = first; x < maxX; ++x) {
      std::int16_t column, row;
      fromStart.Cell(column, row);
      TRgb out = readStart(column, row);
      if constexpr (Morph) {
        fromFinal.Cell(column, row);
        out = Mix(out, readFinal(column, row), c);
        fromFinal.Next();
      }
      write(static_cast<std::int16_t>(x), outRow, out);
      fromStart.Next();
    }
  }
}

// The four precise axes of a triangle: the Start and Final pictures' columns
// and rows; the Final ones are set only for a morph.
struct TPreciseAxes {
  TPreciseAxis StartX, StartY, FinalX, FinalY;
  bool Morph;

  void StartRow(int y) {
    StartX.StartRow(y);
    StartY.StartRow(y);
    if (Morph) {
      FinalX.StartRow(y);
      FinalY.StartRow(y);
    }
  }
  void NextRow() {
    StartX.NextRow();
    StartY.NextRow();
    if (Morph) {
      FinalX.NextRow();
      FinalY.NextRow();
    }
  }
  // Whether the kernels, stepping in 64 bits, meet the true positions
  // everywhere in columns 0 … lastColumn of the current row and the rows − 1
  // below it.
  bool FitOver(int lastColumn, int rows) const {
    return StartX.Fits64Over(lastColumn, rows) && StartY.Fits64Over(lastColumn, rows) &&
           (!Morph || (FinalX.Fits64Over(lastColumn, rows) && FinalY.Fits64Over(lastColumn, rows)));
  }
  // The same for columns first … last of the current row alone.
  bool Fit(int first, int last) const {
    auto fits = [&](const TPreciseAxis& a) { return Fits64(a.Step) && Fits64(a.At(first)) && Fits64(a.At(last)); };
    return fits(StartX) && fits(StartY) && (!Morph || (fits(FinalX) && fits(FinalY)));
  }
};

// One pixel's source cells, from positions of any size.
void PreciseCells(const TPreciseAxis& x, const TPreciseAxis& y, const TTriangleMap& m, int column,
                  std::int16_t& cellColumn, std::int16_t& cellRow) {
  PreciseSourceCell(ClampPosition(x.At(column), m.Width), ClampPosition(y.At(column), m.Height), m.Width, m.Height,
                    cellColumn, cellRow);
}

template <bool Morph>
void DrawRowsVirtualPrecise(const TMorphRenderer& r, TPreciseAxes& axes, const TCoefficients& c, TDib& output,
                            int rowBegin, int rowEnd) {
  const TReadVirtual readStart{r.StartMap.Picture}, readFinal{r.FinalMap.Picture};
  const TWriteVirtual write{&output};
  const std::int16_t h = r.OutputMap.Height;
  for (int y = rowBegin; y < rowEnd; ++y, axes.NextRow()) {
    const std::int16_t maxX = r.Spans->MaxX[y];
    if (maxX < 0) continue;
    const auto outRow = static_cast<std::int16_t>(h - 1 - y);
    for (int x = r.Spans->MinX[y]; x < maxX; ++x) {
      std::int16_t column, row;
      PreciseCells(axes.StartX, axes.StartY, r.StartMap, x, column, row);
      TRgb out = readStart(column, row);
      if constexpr (Morph) {
        PreciseCells(axes.FinalX, axes.FinalY, r.FinalMap, x, column, row);
        out = Mix(out, readFinal(column, row), c);
      }
      write(static_cast<std::int16_t>(x), outRow, out);
    }
  }
}

// D = c·b − d·a of the triangle at the frame, / 65536 in single precision;
// zero for a triangle that is degenerate in mesh units.
float AreaOf(const TTriangleMap& m) {
  const std::int32_t area = Sub32(Mul32(m.EdgeCX, m.EdgeBY), Mul32(m.EdgeCY, m.EdgeBX));
  return static_cast<float>(static_cast<double>(area) / FIXED_ONE);
}

}  // namespace

bool TMorphRenderer::Begin(const TRunRequest& request, TDib& output) {
  return Begin(*request.Start, *request.Final, output, *request.Mesh, request.Kind, request.Arithmetic);
}

bool TMorphRenderer::Begin(const TDib& start, const TDib& final, TDib& output, TMorphMesh& mesh, std::int16_t kind,
                           TArithmetic arithmetic) {
  End();
  if (start.IsEmpty() || final.IsEmpty() || output.IsEmpty()) return false;
  StartMap.Bind(start);
  FinalMap.Bind(final);
  OutputMap.Bind(output);
  Output = &output;
  Mesh = &mesh;
  Kind = kind;
  Arithmetic = arithmetic;
  Spans.reset(new (std::nothrow) TSpanTable(OutputMap.Width, OutputMap.Height));
  Rows.reset(new (std::nothrow) TSpanRow[static_cast<std::size_t>(OutputMap.Height)]);
  if (!Spans || !Rows || !Spans->Allocated() || !StartPalette.Make(start) || !FinalPalette.Make(final)) {
    End();
    return false;
  }
  Direct = typeid(output) == typeid(TDib24) && output.BitCount() == 24 &&
           DescribeSource(start, StartPalette, StartSource) && DescribeSource(final, FinalPalette, FinalSource);
  return true;
}

void TMorphRenderer::End() {
  Spans.reset();
  Rows.reset();
  Direct = false;
}

bool TMorphRenderer::TraceTriangle(std::int16_t frame, const TTriangle& triangle, int& rowBegin, int& rowEnd) {
  OutputMap.SetTriangle(triangle, frame);
  // The outline in Result pixels, A to B, B to C, C to A.
  const std::int16_t w = OutputMap.Width, h = OutputMap.Height;
  auto pixel = [&](const TCtrlPoint* p, int& px, int& py) {
    const TCtrlPoint& pos = p->At(frame);
    px = MeshToPixel(pos.X, w);
    py = MeshToPixel(pos.Y, h);
  };
  int ax, ay, bx, by, cx, cy;
  pixel(triangle.A, ax, ay);
  pixel(triangle.B, bx, by);
  pixel(triangle.C, cx, cy);
  // The outline lies between its corners' rows: only those of the band are
  // looked at, and a band it misses is done.
  rowBegin = std::max({rowBegin, 0, std::min({ay, by, cy})});
  rowEnd = std::min({rowEnd, static_cast<int>(h), std::max({ay, by, cy}) + 1});
  if (rowBegin >= rowEnd) return false;
  Spans->Reset(rowBegin, rowEnd);
  Spans->AddLine(ax, ay, bx, by, rowBegin, rowEnd);
  Spans->AddLine(bx, by, cx, cy, rowBegin, rowEnd);
  Spans->AddLine(cx, cy, ax, ay, rowBegin, rowEnd);
  // A triangle without area has no affine map. The original arithmetic
  // takes the area from the 16-bit edges; the precise one from the true ones.
  return Arithmetic == TArithmetic::Original ? AreaOf(OutputMap) != 0.0f : ExactArea(OutputMap) != 0;
}

void TMorphRenderer::RenderTriangle(std::int16_t frame, const TTriangle& triangle, int rowBegin, int rowEnd) {
  if (TraceTriangle(frame, triangle, rowBegin, rowEnd)) DrawTraced(frame, triangle, rowBegin, rowEnd);
}

void TMorphRenderer::DrawTraced(std::int16_t frame, const TTriangle& triangle, int rowBegin, int rowEnd) {
  const std::int16_t last = static_cast<std::int16_t>(Mesh->FrameCount() - 1);
  StartMap.SetTriangle(triangle, 0);
  FinalMap.SetTriangle(triangle, last);
  // A one-frame project is its own Start and Final frame.
  const std::int32_t t = Weight >= 0 ? Weight : last == 0 ? 0 : Div32(Mul32(frame, FIXED_ONE), last);
  TSpan span;
  span.Start = StartSource;
  span.Final = FinalSource;
  span.Arithmetic = Arithmetic;
  span.Morph = Kind == MODE_MORPH;
  span.W1 = t;
  span.W0 = Sub32(FIXED_ONE, t);
  const bool drawn =
      Arithmetic == TArithmetic::Original ? DrawOriginal(span, rowBegin, rowEnd) : DrawPrecise(span, rowBegin, rowEnd);
  // The kernels write the bits directly; the pictures' own calls mark them.
  if (drawn && MarksBitsChanged) Output->BitsChanged = 1;
}

bool TMorphRenderer::DrawOriginal(TSpan& span, int rowBegin, int rowEnd) {
  TCoefficients k{};
  k.W0 = span.W0;
  k.W1 = span.W1;
  const std::int32_t a = OutputMap.EdgeBX, b = OutputMap.EdgeBY;
  const std::int32_t c = OutputMap.EdgeCX, d = OutputMap.EdgeCY;
  const std::int32_t e = OutputMap.OriginX, f = OutputMap.OriginY;
  const long double ldf = AreaOf(OutputMap);
  const long double sx = OutputMap.UnitsPerPixelX;
  const long double sy = OutputMap.UnitsPerPixelY;
  k.K1 = Trunc32(static_cast<long double>(Sub32(Mul32(a, f), Mul32(b, e))) / ldf);
  k.K2 = Trunc32(static_cast<long double>(Sub32(Mul32(d, e), Mul32(c, f))) / ldf);
  k.K3 = Trunc32(static_cast<long double>(a) * sy / ldf);
  k.K4 = Trunc32(static_cast<long double>(b) * sx / ldf);
  k.K5 = Trunc32(static_cast<long double>(c) * sy / ldf);
  k.K6 = Trunc32(static_cast<long double>(d) * sx / ldf);

  if (!Direct) {
    if (span.Morph) {
      DrawRowsVirtual<true>(*this, k, *Output, rowBegin, rowEnd);
    } else {
      DrawRowsVirtual<false>(*this, k, *Output, rowBegin, rowEnd);
    }
    return false;
  }
  const std::int16_t h = OutputMap.Height;
  const std::int16_t* minX = Spans->MinX.get();
  const std::int16_t* maxX = Spans->MaxX.get();
  TSpanRow* rows = Rows.get();
  int count = 0;
  for (int y = rowBegin; y < rowEnd; ++y) {
    if (maxX[y] < 0) continue;
    const int first = minX[y];
    std::int32_t u, v;
    RowStart(k, y, first, u, v);
    const TSourceWalk fromStart(StartMap, u, v, k.K4, k.K6);
    const TSourceWalk fromFinal(FinalMap, u, v, k.K4, k.K6);
    if (count == 0) {
      span.FromStart = Steps(fromStart);
      span.FromFinal = Steps(fromFinal);
    }
    rows[count++] = {
        fromStart.Xs,   fromStart.Ys, fromFinal.Xs, fromFinal.Ys, Output->Row(h - 1 - y) + 3 * std::ptrdiff_t{first},
        maxX[y] - first};
  }
  if (count > 0) Kernel()(span, rows, count);
  return count > 0;
}

bool TMorphRenderer::DrawPrecise(TSpan& span, int rowBegin, int rowEnd) {
  TPreciseAxes axes;
  axes.Morph = span.Morph;
  axes.StartX.Set(OutputMap, StartMap, false);
  axes.StartY.Set(OutputMap, StartMap, true);
  if (axes.Morph) {
    axes.FinalX.Set(OutputMap, FinalMap, false);
    axes.FinalY.Set(OutputMap, FinalMap, true);
  }
  axes.StartRow(rowBegin);
  if (!Direct) {
    TCoefficients k{};
    k.W0 = span.W0;
    k.W1 = span.W1;
    if (span.Morph) {
      DrawRowsVirtualPrecise<true>(*this, axes, k, *Output, rowBegin, rowEnd);
    } else {
      DrawRowsVirtualPrecise<false>(*this, axes, k, *Output, rowBegin, rowEnd);
    }
    return false;
  }
  auto step = [](const TPreciseAxis& a) { return Fits64(a.Step) ? static_cast<std::int64_t>(a.Step) : 0; };
  span.FromStart = {0, 0, step(axes.StartX), step(axes.StartY)};
  span.FromFinal = {0, 0, step(axes.FinalX), step(axes.FinalY)};
  const TSpanKernel kernel = Kernel();
  const std::int16_t h = OutputMap.Height;
  const std::int16_t* minX = Spans->MinX.get();
  const std::int16_t* maxX = Spans->MaxX.get();
  TSpanRow* rows = Rows.get();
  int count = 0;
  if (axes.FitOver(OutputMap.Width - 1, rowEnd - rowBegin)) {
    // Every row in 64 bits (almost every triangle).
    for (int y = rowBegin; y < rowEnd; ++y, axes.NextRow()) {
      if (maxX[y] < 0) continue;
      const int first = minX[y];
      rows[count++] = {axes.StartX.At64(first),
                       axes.StartY.At64(first),
                       axes.Morph ? axes.FinalX.At64(first) : 0,
                       axes.Morph ? axes.FinalY.At64(first) : 0,
                       Output->Row(h - 1 - y) + 3 * std::ptrdiff_t{first},
                       maxX[y] - first};
    }
    if (count > 0) kernel(span, rows, count);
    return count > 0;
  }
  bool drawn = false;
  for (int y = rowBegin; y < rowEnd; ++y, axes.NextRow()) {
    if (maxX[y] < 0) continue;
    const int first = minX[y], end = maxX[y];
    std::uint8_t* out = Output->Row(h - 1 - y) + 3 * std::ptrdiff_t{first};
    if (axes.Fit(first, end - 1)) {
      rows[count++] = {static_cast<std::int64_t>(axes.StartX.At(first)),
                       static_cast<std::int64_t>(axes.StartY.At(first)),
                       axes.Morph ? static_cast<std::int64_t>(axes.FinalX.At(first)) : 0,
                       axes.Morph ? static_cast<std::int64_t>(axes.FinalY.At(first)) : 0,
                       out,
                       end - first};
      continue;
    }
    // Positions past 64 bits (slivers, pixels far from the triangle): each
    // pixel alone, its positions clamped to the picture's edge.
    for (int x = first; x < end; ++x, out += 3) {
      const TSpanRow pixel{ClampPosition(axes.StartX.At(x), StartMap.Width),
                           ClampPosition(axes.StartY.At(x), StartMap.Height),
                           axes.Morph ? ClampPosition(axes.FinalX.At(x), FinalMap.Width) : 0,
                           axes.Morph ? ClampPosition(axes.FinalY.At(x), FinalMap.Height) : 0,
                           out,
                           1};
      kernel(span, &pixel, 1);
      drawn = true;
    }
  }
  if (count > 0) kernel(span, rows, count);
  return drawn || count > 0;
}

TSpanKernel TMorphRenderer::Kernel() const { return UseVectorKernel ? FastSpanKernel() : DrawSpansPlain; }

}  // namespace quelvane

#include "render/MorphRenderer.h"

#include <cstring>
#include <new>
#include <typeinfo>

#include "platform/LineDDA.h"
#include "platform/Units.h"
#include "platform/Wrap.h"

namespace quelvane {
namespace {

// Pixel access by depth, for the inner loop; the same colours as the
// pictures' own ReadPixel and WritePixel, without a call per pixel.
struct TRead24 {
  const std::uint8_t* Bits;
  std::ptrdiff_t RowBytes;
  TRgb operator()(std::int16_t x, std::int16_t y) const {
    TRgb c;
    std::memcpy(&c, Bits + y * RowBytes + 3 * std::ptrdiff_t{x}, 3);
    return c;
  }
};

struct TReadIndexed {
  const std::uint8_t* Bits;
  std::ptrdiff_t RowBytes;
  const TPaletteEntry* Palette;
  static TRgb Colour(const TPaletteEntry& e) { return {e.peBlue, e.peGreen, e.peRed}; }
};

struct TRead8 : TReadIndexed {
  TRgb operator()(std::int16_t x, std::int16_t y) const { return Colour(Palette[Bits[y * RowBytes + x]]); }
};

struct TRead4 : TReadIndexed {
  TRgb operator()(std::int16_t x, std::int16_t y) const {
    const std::uint8_t b = Bits[y * RowBytes + x / 2];
    return Colour(Palette[(x % 2 == 0 ? b >> 4 : b) & 0x0F]);
  }
};

struct TRead1 : TReadIndexed {
  TRgb operator()(std::int16_t x, std::int16_t y) const {
    return Colour(Palette[(Bits[y * RowBytes + x / 8] >> (7 - x % 8)) & 1]);
  }
};

struct TReadVirtual {
  const TDib* Dib;
  TRgb operator()(std::int16_t x, std::int16_t y) const { return Dib->ReadPixel(x, y); }
};

struct TWrite24 {
  std::uint8_t* Bits;
  std::ptrdiff_t RowBytes;
  void operator()(std::int16_t x, std::int16_t y, const TRgb& c) const {
    std::memcpy(Bits + y * RowBytes + 3 * std::ptrdiff_t{x}, &c, 3);
  }
};

struct TWriteVirtual {
  TDib* Dib;
  void operator()(std::int16_t x, std::int16_t y, const TRgb& c) const { Dib->WritePixel(x, y, c); }
};

// Calls fn with the fastest reader that gives exactly the picture's colours;
// pictures of other classes keep their own ReadPixel.
template <typename Fn>
void WithReader(const TDib& dib, Fn&& fn) {
  const auto rowBytes = static_cast<std::ptrdiff_t>(dib.RowBytes);
  if (typeid(dib) == typeid(TDib24) && dib.BitCount() == 24) {
    fn(TRead24{dib.Bits, rowBytes});
    return;
  }
  if (typeid(dib) == typeid(TDib)) {
    const TReadIndexed indexed{dib.Bits, rowBytes, dib.PaletteEntries.get()};
    switch (dib.BitCount()) {
      case 8:
        fn(TRead8{indexed});
        return;
      case 4:
        fn(TRead4{indexed});
        return;
      case 1:
        fn(TRead1{indexed});
        return;
      default:
        break;
    }
  }
  fn(TReadVirtual{&dib});
}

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
  void Cell(std::int16_t& column, std::int16_t& row) const {
    column = Wrap16(Sar32(Mul32(Sar32(Xs, MESH_SHIFT), Width), FIXED_SHIFT));
    const std::int16_t top = Wrap16(Sar32(Mul32(Sar32(Ys, MESH_SHIFT), Height), FIXED_SHIFT));
    row = Sub16(Sub16(Height, top), 1);
    if (column < 0) column = 0;
    if (column > Width - 1) column = static_cast<std::int16_t>(Width - 1);
    if (row < 0) row = 0;
    if (row > Height - 1) row = static_cast<std::int16_t>(Height - 1);
  }
  void Next() {
    Xs = Add32(Xs, StepX);
    Ys = Add32(Ys, StepY);
  }
};

struct TCoefficients {
  std::int32_t K1, K2, K3, K4, K5, K6;
  std::int32_t W0, W1;
};

template <bool Morph, typename StartReader, typename FinalReader, typename Writer>
bool DrawRows(TMorphRenderer& r, const TCoefficients& k, const StartReader& readStart,
              const FinalReader& readFinal, const Writer& write, int rowBegin, int rowEnd) {
  // Local copies: the pixel stores go through byte pointers, which could
  // alias any member, so members would be read again for every pixel.
  const TTriangleMap startMap = r.StartMap;
  const TTriangleMap finalMap = r.FinalMap;
  const TCoefficients c = k;
  const std::int16_t* minX = r.Spans->MinX.get();
  const std::int16_t* maxXs = r.Spans->MaxX.get();
  std::int32_t* columnU = r.ColumnU.get();
  std::int32_t* columnV = r.ColumnV.get();
  std::int16_t filled = r.ColumnsFilled;
  const std::int16_t h = r.OutputMap.Height;
  bool wrote = false;
  for (int y = rowBegin; y < rowEnd; ++y) {
    const std::int16_t maxX = maxXs[y];
    if (maxX < 0) continue;
    for (int x = filled; x < maxX; ++x) {
      columnU[x] = Mul32(c.K4, x);
      columnV[x] = Mul32(c.K6, x);
    }
    if (maxX > filled) filled = maxX;
    const std::int32_t ru = Sub32(c.K1, Mul32(c.K3, y));
    const std::int32_t rv = Add32(Mul32(c.K5, y), c.K2);
    const auto outRow = static_cast<std::int16_t>(h - 1 - y);
    const int first = minX[y];
    const std::int32_t u = Add32(columnU[first], ru);
    const std::int32_t v = Sub32(rv, columnV[first]);
    TSourceWalk fromStart(startMap, u, v, c.K4, c.K6);
    TSourceWalk fromFinal(finalMap, u, v, c.K4, c.K6);
    for (int x = first; x < maxX; ++x) {
      std::int16_t column, row;
      fromStart.Cell(column, row);
      TRgb out = readStart(column, row);
      if constexpr (Morph) {
        fromFinal.Cell(column, row);
        const TRgb f = readFinal(column, row);
        out.Blue = static_cast<std::uint8_t>((out.Blue * c.W0 + f.Blue * c.W1) >> FIXED_SHIFT);
        out.Green = static_cast<std::uint8_t>((out.Green * c.W0 + f.Green * c.W1) >> FIXED_SHIFT);
        out.Red = static_cast<std::uint8_t>((out.Red * c.W0 + f.Red * c.W1) >> FIXED_SHIFT);
        fromFinal.Next();
      }
      write(static_cast<std::int16_t>(x), outRow, out);
      fromStart.Next();
      wrote = true;
    }
  }
  r.ColumnsFilled = filled;
  return wrote;
}

}  // namespace

bool TMorphRenderer::Begin(const TDib& start, const TDib& final, TDib& output, TMorphMesh& mesh,
                           std::int16_t mode) {
  End();
  if (start.IsEmpty() || final.IsEmpty() || output.IsEmpty()) return false;
  StartMap.Bind(start);
  FinalMap.Bind(final);
  OutputMap.Bind(output);
  Output = &output;
  Mesh = &mesh;
  Mode = mode;
  const auto width = static_cast<std::size_t>(OutputMap.Width);
  Spans.reset(new (std::nothrow) TSpanTable(OutputMap.Width, OutputMap.Height));
  ColumnU.reset(new (std::nothrow) std::int32_t[width]);
  ColumnV.reset(new (std::nothrow) std::int32_t[width]);
  if (!Spans || !Spans->MinX || !Spans->MaxX || !ColumnU || !ColumnV) {
    End();
    return false;
  }
  return true;
}

void TMorphRenderer::End() {
  Spans.reset();
  ColumnU.reset();
  ColumnV.reset();
}

void TMorphRenderer::RenderTriangle(std::int16_t frame, const TTriangle& triangle, int rowBegin, int rowEnd) {
  const std::int16_t last = static_cast<std::int16_t>(Mesh->FrameCount() - 1);
  OutputMap.SetTriangle(triangle, frame);
  StartMap.SetTriangle(triangle, 0);
  FinalMap.SetTriangle(triangle, last);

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
  Spans->Reset();
  TSpanTable& spans = *Spans;
  auto add = [&spans](int x, int y) { spans.AddPoint(x, y); };
  LineDDA(ax, ay, bx, by, add);
  LineDDA(bx, by, cx, cy, add);
  LineDDA(cx, cy, ax, ay, add);

  // A one-frame project is its own Start and Final frame.
  const std::int32_t t = last == 0 ? 0 : Div32(Mul32(frame, FIXED_ONE), last);
  TCoefficients k{};
  k.W1 = t;
  k.W0 = Sub32(FIXED_ONE, t);

  const std::int32_t a = OutputMap.EdgeBX, b = OutputMap.EdgeBY;
  const std::int32_t c = OutputMap.EdgeCX, d = OutputMap.EdgeCY;
  const std::int32_t e = OutputMap.OriginX, f = OutputMap.OriginY;
  const std::int32_t area = Sub32(Mul32(c, b), Mul32(d, a));
  const float df = static_cast<float>(static_cast<double>(area) / FIXED_ONE);
  if (df == 0.0f) return;
  const long double ldf = df;
  const long double sx = OutputMap.UnitsPerPixelX;
  const long double sy = OutputMap.UnitsPerPixelY;
  k.K1 = Trunc32(static_cast<long double>(Sub32(Mul32(a, f), Mul32(b, e))) / ldf);
  k.K2 = Trunc32(static_cast<long double>(Sub32(Mul32(d, e), Mul32(c, f))) / ldf);
  k.K3 = Trunc32(static_cast<long double>(a) * sy / ldf);
  k.K4 = Trunc32(static_cast<long double>(b) * sx / ldf);
  k.K5 = Trunc32(static_cast<long double>(c) * sy / ldf);
  k.K6 = Trunc32(static_cast<long double>(d) * sx / ldf);
  ColumnsFilled = 0;

  if (rowBegin < 0) rowBegin = 0;
  if (rowEnd > h) rowEnd = h;
  const TDib& start = *StartMap.Picture;
  const TDib& final = *FinalMap.Picture;
  bool wrote = false;
  if (typeid(*Output) == typeid(TDib24) && Output->BitCount() == 24) {
    const TWrite24 write{Output->Bits, static_cast<std::ptrdiff_t>(Output->RowBytes)};
    WithReader(start, [&](const auto& readStart) {
      if (Mode == MODE_MORPH) {
        WithReader(final, [&](const auto& readFinal) {
          wrote = DrawRows<true>(*this, k, readStart, readFinal, write, rowBegin, rowEnd);
        });
      } else {
        wrote = DrawRows<false>(*this, k, readStart, readStart, write, rowBegin, rowEnd);
      }
    });
    if (wrote && MarksBitsChanged) Output->BitsChanged = 1;
  } else {
    const TWriteVirtual write{Output};
    const TReadVirtual readStart{&start}, readFinal{&final};
    if (Mode == MODE_MORPH) {
      DrawRows<true>(*this, k, readStart, readFinal, write, rowBegin, rowEnd);
    } else {
      DrawRows<false>(*this, k, readStart, readStart, write, rowBegin, rowEnd);
    }
  }
}

}  // namespace quelvane

// The inner loop of the triangle renderer: one span of the Result picture,
// each pixel's source cells stepped along the span, sampled from the Start
// (and Final) picture, dissolved and stored as 24-bit pixels.
//
// Two kernels give the same bytes: the plain one, a pixel at a time, is the
// reference and the fallback; the vector one (several pixels at a time, the
// instruction set chosen when the program runs) is the one the programs use.
#pragma once

#include <cstdint>
#include <memory>

#include "image/Dib.h"
#include "render/Arithmetic.h"

namespace quelvane {

// A picture as the kernels read it.
struct TSpanSource {
  const std::uint8_t* Bits = nullptr;  // stored row 0; at least 4 bytes of the block lie before it
  std::int32_t RowBytes = 0;
  std::int16_t Width = 0, Height = 0;
  std::int16_t BitCount = 0;               // 1, 4, 8 or 24
  const std::uint32_t* Palette = nullptr;  // 2^BitCount colours blue | green << 8 | red << 16
};

// A picture's colours in the form of TSpanSource::Palette.
class TSpanPalette {
 public:
  // False when memory runs out; a 24-bit picture needs none.
  bool Make(const TDib& dib);
  const std::uint32_t* Data() const { return Colours.get(); }

 private:
  std::unique_ptr<std::uint32_t[]> Colours;
};

// Whether the kernels read the picture exactly as its ReadPixel does:
// TDib24 of 24 bits, or TDib of 1, 4 or 8 bits; fills the descriptor.
bool DescribeSource(const TDib& dib, const TSpanPalette& palette, TSpanSource& out);

// The source cell of position (xs, ys) (mesh units × 65536) in a picture
// of width × height, in the original arithmetic: ((xs >> 14) × width) >> 16
// and likewise for the row, each kept to 16 bits, the row flipped to storage
// order, both clamped into the picture.
void SourceCell(std::int32_t xs, std::int32_t ys, std::int16_t width, std::int16_t height, std::int16_t& column,
                std::int16_t& row);

// The source cell of position (xs, ys) (source pixels × 2^32, rows counted
// from the top) in the precise arithmetic: the whole parts, clamped into the
// picture, the row flipped to storage order.
inline void PreciseSourceCell(std::int64_t xs, std::int64_t ys, std::int16_t width, std::int16_t height,
                              std::int16_t& column, std::int16_t& row) {
  const std::int64_t x = xs >> 32, top = ys >> 32;
  column = static_cast<std::int16_t>(x < 0 ? 0 : x > width - 1 ? width - 1 : x);
  row = static_cast<std::int16_t>(height - 1 - (top < 0 ? 0 : top > height - 1 ? height - 1 : top));
}

// One source's position along the span: pixel i of the span reads the cell
// of (Xs + i·StepX, Ys + i·StepY). Original arithmetic: mesh units × 65536
// in the low 32 bits, stepped in wrapping 32 bits; precise: source pixels ×
// 2^32, stepped in wrapping 64 bits.
struct TSourceSteps {
  std::int64_t Xs = 0, Ys = 0, StepX = 0, StepY = 0;
};

struct TSpan {
  TSpanSource Start, Final;
  TSourceSteps FromStart, FromFinal;
  TArithmetic Arithmetic = TArithmetic::Precise;  // what the positions mean
  bool Morph = true;                              // false: the Start colour alone (warp); Final is not read
  std::int32_t W0 = 65536, W1 = 0;                // weights of the Start and Final colours, W0 + W1 = 65536
  std::uint8_t* Out = nullptr;                    // the span's first pixel, 3 bytes per pixel
  int Count = 0;
};

// Where one of several spans of a triangle starts; they share the rest.
struct TSpanRow {
  std::int64_t StartXs = 0, StartYs = 0, FinalXs = 0, FinalYs = 0;
  std::uint8_t* Out = nullptr;
  int Count = 0;
};

inline TSpanRow OnlyRow(const TSpan& span) {
  return {span.FromStart.Xs, span.FromStart.Ys, span.FromFinal.Xs, span.FromFinal.Ys, span.Out, span.Count};
}

// The reference: one pixel at a time.
void DrawSpanPlain(const TSpan& span);
// Several spans with common's pictures, steps and weights, each from its row.
void DrawSpansPlain(const TSpan& common, const TSpanRow* rows, int n);

// The kernel the renderer draws with: the plain one unless a faster one of
// the same bytes was installed (the vector kernel lives in a library of its
// own beside the core, see SpanKernelVector.h).
using TSpanKernel = void (*)(const TSpan& common, const TSpanRow* rows, int n);
void InstallSpanKernel(TSpanKernel kernel);
TSpanKernel FastSpanKernel();

}  // namespace quelvane

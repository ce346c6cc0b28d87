// The span kernel several pixels at a time, built once for every instruction
// set Highway knows; the best one this processor has is picked when the
// program runs. Every step is the plain kernel's integer arithmetic (32-bit
// positions in the original arithmetic, 64-bit ones held as two 32-bit halves
// in the precise one), so the bytes are the same.
#include <cstring>

#include "platform/Units.h"
#include "render/SpanKernelVector.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/SpanKernelVector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace quelvane {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR
// One lane is no gain, and this target lacks the 16-bit pairs used below.
void DrawSpans(const TSpan& span, const TSpanRow* rows, int n) { DrawSpansPlain(span, rows, n); }
#else
namespace hn = hwy::HWY_NAMESPACE;

using DI = hn::ScalableTag<std::int32_t>;
using DU = hn::RebindToUnsigned<DI>;
using D16 = hn::Repartition<std::int16_t, DI>;
using VI = hn::Vec<DI>;
using VU = hn::Vec<DU>;
using V16 = hn::Vec<D16>;

// What a source needs in every vector, set up once per call.
struct TSourceLanes {
  VI Width, Height;
  VI LastColumn, LastRow;  // Width − 1, Height − 1
  VI RowBase;              // (Height − 1) << 16 | 0xFFFF: the row flip from one difference
  V16 Low, High;           // clamp bounds as (column, row) pairs
  V16 Scale;               // (bytes per cell, row bytes) pairs, when the row bytes fit in 16 bits
  VI RowBytes;
  bool PairScale;
  const std::int32_t* Base;
  const std::int32_t* Palette;
};

HWY_INLINE TSourceLanes Lanes(const TSpanSource& s) {
  const DI di;
  const D16 d16;
  TSourceLanes l{hn::Set(di, s.Width),
                 hn::Set(di, s.Height),
                 hn::Set(di, s.Width - 1),
                 hn::Set(di, s.Height - 1),
                 hn::Set(di, static_cast<std::int32_t>(static_cast<std::uint32_t>(s.Height - 1) << 16 | 0xFFFFu)),
                 hn::Zero(d16),
                 hn::BitCast(d16, hn::Set(di, static_cast<std::int32_t>(static_cast<std::uint32_t>(s.Height - 1) << 16 |
                                                                        static_cast<std::uint16_t>(s.Width - 1)))),
                 hn::BitCast(d16, hn::Set(di, static_cast<std::int32_t>(static_cast<std::uint32_t>(s.RowBytes) << 16 |
                                                                        (s.BitCount == 24 ? 3u : 1u)))),
                 hn::Set(di, s.RowBytes),
                 s.RowBytes <= 32767 && (s.BitCount == 24 || s.BitCount == 8),
                 reinterpret_cast<const std::int32_t*>(s.Bits),
                 reinterpret_cast<const std::int32_t*>(s.Palette)};
  return l;
}

// The clamped (column, row) cells of the lanes' positions, as 16-bit pairs:
// original arithmetic, positions in mesh units × 65536.
HWY_INLINE V16 OriginalCells(const TSourceLanes& l, VI xs, VI ys) {
  const DU du;
  const D16 d16;
  // column = high half of ((xs >> 14) × Width); row = Height − 1 − high half
  // of ((ys >> 14) × Height), both taken as 16 bits. With P the product,
  // ((Height − 1) << 16 | 0xFFFF) − P has that row as its high half exactly.
  const VI px = hn::Mul(hn::ShiftRight<MESH_SHIFT>(xs), l.Width);
  const VI py = hn::Mul(hn::ShiftRight<MESH_SHIFT>(ys), l.Height);
  const VI flipped = hn::Sub(l.RowBase, py);
  const VU pair = hn::Or(hn::ShiftRight<FIXED_SHIFT>(hn::BitCast(du, px)),
                         hn::And(hn::BitCast(du, flipped), hn::Set(du, 0xFFFF0000u)));
  return hn::Min(hn::Max(hn::BitCast(d16, pair), l.Low), l.High);
}

// The same for the precise arithmetic, from the whole source pixels: the
// column and the row from the top.
HWY_INLINE V16 PreciseCells(const TSourceLanes& l, VI column, VI top) {
  const DI di;
  const DU du;
  const D16 d16;
  const VI zero = hn::Zero(di);
  const VI x = hn::Min(hn::Max(column, zero), l.LastColumn);
  const VI row = hn::Sub(l.LastRow, hn::Min(hn::Max(top, zero), l.LastRow));
  return hn::BitCast(d16, hn::Or(hn::BitCast(du, x), hn::ShiftLeft<16>(hn::BitCast(du, row))));
}

// A source's positions in the lanes, original arithmetic: mesh units × 65536
// in wrapping 32 bits.
struct TOriginalLanes {
  VI X, Y;

  static HWY_INLINE TOriginalLanes At(std::int64_t xs, std::int64_t ys) {
    const DI di;
    return {hn::Set(di, static_cast<std::int32_t>(xs)), hn::Set(di, static_cast<std::int32_t>(ys))};
  }
  // Lane k: k steps.
  static HWY_INLINE TOriginalLanes Ramp(const TSourceSteps& s) {
    const DI di;
    const VI iota = hn::Iota(di, 0);
    return {hn::Mul(iota, hn::Set(di, static_cast<std::int32_t>(s.StepX))),
            hn::Mul(iota, hn::Set(di, static_cast<std::int32_t>(s.StepY)))};
  }
  // Every lane: as many steps as there are lanes.
  static HWY_INLINE TOriginalLanes Stride(const TSourceSteps& s) {
    const DI di;
    const auto n = static_cast<std::uint32_t>(hn::Lanes(di));
    return {hn::Set(di, static_cast<std::int32_t>(static_cast<std::uint32_t>(s.StepX) * n)),
            hn::Set(di, static_cast<std::int32_t>(static_cast<std::uint32_t>(s.StepY) * n))};
  }
  HWY_INLINE void Add(const TOriginalLanes& by) {
    X = hn::Add(X, by.X);
    Y = hn::Add(Y, by.Y);
  }
  HWY_INLINE V16 Cells(const TSourceLanes& l) const { return OriginalCells(l, X, Y); }
};

// Precise arithmetic: source pixels × 2^32 in wrapping 64 bits, one
// coordinate of a vector's pixels in two vectors of 64-bit lanes (the first
// half of the pixels, then the second), of which the high halves are the
// whole pixels.
using D64 = hn::Repartition<std::int64_t, DI>;
using V64 = hn::Vec<D64>;

struct TFixedLanes {
  V64 Low, High;

  static HWY_INLINE TFixedLanes Of(std::int64_t v) {
    const D64 d64;
    return {hn::Set(d64, v), hn::Set(d64, v)};
  }
  // Pixel k: k steps.
  static HWY_INLINE TFixedLanes Ramp(std::int64_t step) {
    const DI di;
    const D64 d64;
    const size_t half = hn::Lanes(d64);
    HWY_ALIGN std::int64_t k[2 * hn::MaxLanes(d64)];
    for (size_t i = 0; i < hn::Lanes(di); ++i) k[i] = static_cast<std::int64_t>(static_cast<std::uint64_t>(step) * i);
    return {hn::Load(d64, k), hn::Load(d64, k + half)};
  }
  HWY_INLINE void Add(const TFixedLanes& by) {
    Low = hn::Add(Low, by.Low);
    High = hn::Add(High, by.High);
  }
  HWY_INLINE VI Whole() const {
    const DI di;
    const DU du;
    return hn::BitCast(di, hn::ConcatOdd(du, hn::BitCast(du, High), hn::BitCast(du, Low)));
  }
};

struct TPreciseLanes {
  TFixedLanes X, Y;

  static HWY_INLINE TPreciseLanes At(std::int64_t xs, std::int64_t ys) {
    return {TFixedLanes::Of(xs), TFixedLanes::Of(ys)};
  }
  static HWY_INLINE TPreciseLanes Ramp(const TSourceSteps& s) {
    return {TFixedLanes::Ramp(s.StepX), TFixedLanes::Ramp(s.StepY)};
  }
  static HWY_INLINE TPreciseLanes Stride(const TSourceSteps& s) {
    const DI di;
    const auto n = static_cast<std::uint64_t>(hn::Lanes(di));
    return {TFixedLanes::Of(static_cast<std::int64_t>(static_cast<std::uint64_t>(s.StepX) * n)),
            TFixedLanes::Of(static_cast<std::int64_t>(static_cast<std::uint64_t>(s.StepY) * n))};
  }
  HWY_INLINE void Add(const TPreciseLanes& by) {
    X.Add(by.X);
    Y.Add(by.Y);
  }
  HWY_INLINE V16 Cells(const TSourceLanes& l) const { return PreciseCells(l, X.Whole(), Y.Whole()); }
};

// Byte offset of a cell's byte (1, 4, 8 bits: the byte holding the cell).
template <int Bits>
HWY_INLINE VI Offsets(const TSourceLanes& l, V16 cells, VI& column) {
  const DI di;
  const VI pair = hn::BitCast(di, cells);
  column = hn::And(pair, hn::Set(di, 0xFFFF));
  if ((Bits == 24 || Bits == 8) && l.PairScale) {
    VI unused = hn::Zero(di);
    const VI sum = hn::ReorderWidenMulAccumulate(di, cells, l.Scale, hn::Zero(di), unused);
    return hn::RearrangeToOddPlusEven(sum, unused);
  }
  const VI row = hn::ShiftRight<16>(pair);
  VI inRow;
  if constexpr (Bits == 24) {
    inRow = hn::Mul(column, hn::Set(di, 3));
  } else if constexpr (Bits == 8) {
    inRow = column;
  } else if constexpr (Bits == 4) {
    inRow = hn::ShiftRight<1>(column);
  } else {
    inRow = hn::ShiftRight<3>(column);
  }
  return hn::Add(hn::Mul(row, l.RowBytes), inRow);
}

// Colours blue | green << 8 | red << 16 of the lanes' cells. Words are read
// so that they end at the cell's last byte, which never lies past the block.
template <int Bits>
HWY_INLINE VU Colours(const TSourceLanes& l, V16 cells) {
  const DI di;
  const DU du;
  VI column;
  const VI offset = Offsets<Bits>(l, cells, column);
  if constexpr (Bits == 24) {
    const VI word = hn::GatherOffset(di, l.Base, hn::Sub(offset, hn::Set(di, 1)));
    return hn::ShiftRight<8>(hn::BitCast(du, word));
  } else {
    const VU byte = hn::ShiftRight<24>(hn::BitCast(du, hn::GatherOffset(di, l.Base, hn::Sub(offset, hn::Set(di, 3)))));
    VU index;
    if constexpr (Bits == 8) {
      index = byte;
    } else if constexpr (Bits == 4) {
      // Even columns in the high nibble.
      const VU shift = hn::ShiftLeft<2>(hn::Xor(hn::And(hn::BitCast(du, column), hn::Set(du, 1u)), hn::Set(du, 1u)));
      index = hn::And(hn::Shr(byte, shift), hn::Set(du, 0x0Fu));
    } else {
      const VU shift = hn::Sub(hn::Set(du, 7u), hn::And(hn::BitCast(du, column), hn::Set(du, 7u)));
      index = hn::And(hn::Shr(byte, shift), hn::Set(du, 1u));
    }
    return hn::BitCast(du, hn::GatherIndex(di, l.Palette, hn::BitCast(di, index)));
  }
}

enum TMix { MixLow, MixHalf, MixHigh };

// (s·W0 + f·W1) >> 16 for every byte, in 16-bit lanes: s + mulhi(f − s, W1)
// while W1 fits in 15 bits, f + mulhi(s − f, W0) when W0 does, and
// s + ((f − s) >> 1) for the halfway weight.
template <TMix Mix>
HWY_INLINE V16 Mix16(V16 s, V16 f, V16 weight) {
  if constexpr (Mix == MixLow) return hn::Add(s, hn::MulHigh(hn::Sub(f, s), weight));
  if constexpr (Mix == MixHigh) return hn::Add(f, hn::MulHigh(hn::Sub(s, f), weight));
  return hn::Add(s, hn::ShiftRight<1>(hn::Sub(f, s)));
}

template <TMix Mix>
HWY_INLINE VU Dissolve(VU s, VU f, V16 weight) {
  const DU du;
  const D16 d16;
  const VU mask = hn::Set(du, 0x00FF00FFu);
  // Blue and red in one pair of 16-bit lanes, green in the other.
  const V16 even = Mix16<Mix>(hn::BitCast(d16, hn::And(s, mask)), hn::BitCast(d16, hn::And(f, mask)), weight);
  const V16 odd = Mix16<Mix>(hn::BitCast(d16, hn::And(hn::ShiftRight<8>(s), mask)),
                             hn::BitCast(d16, hn::And(hn::ShiftRight<8>(f), mask)), weight);
  return hn::Or(hn::BitCast(du, even), hn::ShiftLeft<8>(hn::BitCast(du, odd)));
}

// Pixels blue | green << 8 | red << 16 packed to 3 bytes each at the front
// of the vector: within each 128-bit block first, then the blocks' 12-byte
// runs moved together. The last quarter of the vector is left over.
struct TPacker {
  hn::Vec<hn::Repartition<std::uint8_t, DU> > Bytes;
  decltype(hn::SetTableIndices(DU(), static_cast<const std::int32_t*>(nullptr))) Lanes;
};

HWY_INLINE TPacker Packer() {
  const DU du;
  const hn::Repartition<std::uint8_t, DU> d8;
  alignas(16) static constexpr std::uint8_t InBlock[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0};
  HWY_ALIGN std::uint32_t lanes[hn::MaxLanes(du)];
  for (size_t k = 0; k < hn::Lanes(du); ++k)
    lanes[k] = k < 3 * hn::Lanes(du) / 4 ? static_cast<std::uint32_t>(k / 3 * 4 + k % 3) : 0u;
  return {hn::LoadDup128(d8, InBlock), hn::SetTableIndices(du, reinterpret_cast<const std::int32_t*>(lanes))};
}

HWY_INLINE VU Pack(const TPacker& p, VU colours) {
  const DU du;
  const hn::Repartition<std::uint8_t, DU> d8;
  const VU inBlocks = hn::BitCast(du, hn::TableLookupBytes(hn::BitCast(d8, colours), p.Bytes));
  if constexpr (hn::MaxLanes(du) > 4) return hn::TableLookupLanes(inBlocks, p.Lanes);
  return inBlocks;
}

// Stores n pixels (n ≤ lanes). A whole vector's bytes are stored at once when
// the pixels after them cover the left-over bytes it writes past them.
HWY_INLINE void Store(const TPacker& p, VU colours, std::uint8_t* out, size_t n, size_t after) {
  const DU du;
  const hn::Repartition<std::uint8_t, DU> d8;
  const VU packed = Pack(p, colours);
  const size_t lanes = hn::Lanes(du);
  if (n == lanes && 3 * after >= lanes) {
    hn::StoreU(hn::BitCast(d8, packed), d8, out);
    return;
  }
  HWY_ALIGN std::uint8_t bytes[4 * hn::MaxLanes(du)];
  hn::Store(hn::BitCast(d8, packed), d8, bytes);
  std::memcpy(out, bytes, 3 * n);
}

template <typename Walk, int StartBits, int FinalBits, bool Morph, TMix Mix>
HWY_NOINLINE void Draw(const TSpan& common, const TSpanRow* rows, int rowCount) {
  const DI di;
  const D16 d16;
  const size_t lanes = hn::Lanes(di);
  // Everything the rows share, once.
  const TSourceLanes start = Lanes(common.Start);
  const TSourceLanes final = Lanes(common.Final);
  const std::int32_t weight = Mix == MixHigh ? common.W0 : common.W1;
  const V16 w16 = hn::Set(d16, static_cast<std::int16_t>(weight));
  const Walk rampStart = Walk::Ramp(common.FromStart), rampFinal = Walk::Ramp(common.FromFinal);
  const Walk strideStart = Walk::Stride(common.FromStart), strideFinal = Walk::Stride(common.FromFinal);
  const TPacker packer = Packer();
  for (int r = 0; r < rowCount; ++r) {
    const TSpanRow& row = rows[r];
    Walk s = Walk::At(row.StartXs, row.StartYs);
    s.Add(rampStart);
    Walk f = Walk::At(row.FinalXs, row.FinalYs);
    f.Add(rampFinal);
    std::uint8_t* out = row.Out;
    const size_t count = row.Count > 0 ? static_cast<size_t>(row.Count) : 0;
    for (size_t i = 0; i < count; i += lanes) {
      VU c = Colours<StartBits>(start, s.Cells(start));
      if constexpr (Morph) {
        c = Dissolve<Mix>(c, Colours<FinalBits>(final, f.Cells(final)), w16);
        f.Add(strideFinal);
      }
      const size_t left = count - i;
      const size_t n = left < lanes ? left : lanes;
      Store(packer, c, out, n, left - n);
      out += 3 * lanes;
      s.Add(strideStart);
    }
  }
}

template <int StartBits, int FinalBits, bool Morph, TMix Mix>
HWY_INLINE void DrawIn(const TSpan& span, const TSpanRow* rows, int n) {
  if (span.Arithmetic == TArithmetic::Original) {
    Draw<TOriginalLanes, StartBits, FinalBits, Morph, Mix>(span, rows, n);
  } else {
    Draw<TPreciseLanes, StartBits, FinalBits, Morph, Mix>(span, rows, n);
  }
}

template <int StartBits, int FinalBits>
HWY_INLINE void DrawMorph(const TSpan& span, const TSpanRow* rows, int n) {
  if (span.W1 < 32768) {
    DrawIn<StartBits, FinalBits, true, MixLow>(span, rows, n);
  } else if (span.W1 == 32768) {
    DrawIn<StartBits, FinalBits, true, MixHalf>(span, rows, n);
  } else {
    DrawIn<StartBits, FinalBits, true, MixHigh>(span, rows, n);
  }
}

template <int StartBits>
HWY_INLINE void DrawByFinal(const TSpan& span, const TSpanRow* rows, int n) {
  if (!span.Morph) {
    DrawIn<StartBits, 24, false, MixLow>(span, rows, n);
    return;
  }
  switch (span.Final.BitCount) {
    case 24:
      DrawMorph<StartBits, 24>(span, rows, n);
      break;
    case 8:
      DrawMorph<StartBits, 8>(span, rows, n);
      break;
    case 4:
      DrawMorph<StartBits, 4>(span, rows, n);
      break;
    default:
      DrawMorph<StartBits, 1>(span, rows, n);
      break;
  }
}

void DrawSpans(const TSpan& span, const TSpanRow* rows, int n) {
  switch (span.Start.BitCount) {
    case 24:
      DrawByFinal<24>(span, rows, n);
      break;
    case 8:
      DrawByFinal<8>(span, rows, n);
      break;
    case 4:
      DrawByFinal<4>(span, rows, n);
      break;
    default:
      DrawByFinal<1>(span, rows, n);
      break;
  }
}

#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace quelvane
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quelvane {

HWY_EXPORT(DrawSpans);

namespace {
// The gathers take 32-bit byte offsets from row 0.
bool Addressable(const TSpanSource& s) {
  return static_cast<std::int64_t>(s.RowBytes) * s.Height < (std::int64_t{1} << 31) - 4;
}
}  // namespace

void DrawSpansVector(const TSpan& common, const TSpanRow* rows, int n) {
  // The 16-bit dissolve needs weights that add up to 65536.
  if ((common.Morph && (common.W1 < 0 || common.W1 > FIXED_ONE || common.W0 != FIXED_ONE - common.W1)) ||
      !Addressable(common.Start) || (common.Morph && !Addressable(common.Final))) {
    DrawSpansPlain(common, rows, n);
    return;
  }
  HWY_DYNAMIC_DISPATCH(DrawSpans)(common, rows, n);
}

void DrawSpanVector(const TSpan& span) {
  const TSpanRow row = OnlyRow(span);
  DrawSpansVector(span, &row, 1);
}

void InstallVectorSpanKernel() { InstallSpanKernel(DrawSpansVector); }

std::vector<std::int64_t> SpanKernelTargets() { return hwy::SupportedAndGeneratedTargets(); }

void UseSpanKernelTarget(std::int64_t target) { hwy::SetSupportedTargetsForTest(target); }

std::string SpanKernelTargetName(std::int64_t target) { return hwy::TargetName(target); }

}  // namespace quelvane
#endif

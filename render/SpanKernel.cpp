/*
 * Draws horizontal runs of pixels by stepping a position through one or two source pictures,
 * reading a colour at each step and storing three bytes per pixel. A picture's palette is first
 * converted, then a descriptor is filled that borrows it, and the drawing code reads only such
 * descriptors. Depth, arithmetic and mixing are turned from run-time fields into template
 * arguments before the pixel loop, so the loop itself doesn't branch on them. The kernel in use
 * sits in one atomic pointer, with the plain kernel standing in while it is null.
 */
#include "render/SpanKernel.h"

#include <atomic>
#include <cstring>
#include <new>
#include <typeinfo>

#include "platform/Units.h"
#include "platform/Wrap.h"

namespace quelvane {
namespace {

// A source cell's colour as blue | green << 8 | red << 16, by depth.
template <int Bits>
std::uint32_t ReadCell(const TSpanSource& s, std::int16_t column, std::int16_t row) {
  // The row is widened before the multiplication, so the byte offset isn't limited to 32 bits.
  const std::uint8_t* line = s.Bits + static_cast<std::ptrdiff_t>(row) * s.RowBytes;
  if constexpr (Bits == 24) {
    const std::uint8_t* p = line + 3 * std::ptrdiff_t{column};
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
  } else if constexpr (Bits == 8) {
    return s.Palette[line[column]];
  } else if constexpr (Bits == 4) {
    const std::uint8_t b = line[column / 2];
    // Even columns lie in the high nibble: column 5 is the low nibble of byte 2.
    return s.Palette[(column % 2 == 0 ? b >> 4 : b) & 0x0F];
  } else {
    // The leftmost cell is the top bit: column 10 is in byte 1, shifted down by 5.
    return s.Palette[(line[column / 8] >> (7 - column % 8)) & 1];
  }
}

// A source's position stepping along a span, in either arithmetic.
template <TArithmetic Arithmetic>
struct TPlainWalk {
  // In the original arithmetic only the low 32 bits count; Cell and Next both cut the values down
  // to them.
  std::int64_t Xs, Ys, StepX, StepY;
  void Cell(const TSpanSource& s, std::int16_t& column, std::int16_t& row) const {
    if constexpr (Arithmetic == TArithmetic::Original) {
      SourceCell(static_cast<std::int32_t>(Xs), static_cast<std::int32_t>(Ys), s.Width, s.Height, column, row);
    } else {
      PreciseSourceCell(Xs, Ys, s.Width, s.Height, column, row);
    }
  }
  void Next() {
    if constexpr (Arithmetic == TArithmetic::Original) {
      Xs = Add32(static_cast<std::int32_t>(Xs), static_cast<std::int32_t>(StepX));
      Ys = Add32(static_cast<std::int32_t>(Ys), static_cast<std::int32_t>(StepY));
    } else {
      Xs = Add64(Xs, StepX);
      Ys = Add64(Ys, StepY);
    }
  }
};

// Draws one row: the positions, output and count come from the row, while the pictures, steps and
// weights come from common. A count of zero or less draws nothing.
template <TArithmetic Arithmetic, int StartBits, int FinalBits, bool Morph>
void Plain(const TSpan& common, const TSpanRow& row) {
  // A copy: the pixel stores could alias any member.
  const TSpan span = common;
  TPlainWalk<Arithmetic> s{row.StartXs, row.StartYs, span.FromStart.StepX, span.FromStart.StepY};
  TPlainWalk<Arithmetic> f{row.FinalXs, row.FinalYs, span.FromFinal.StepX, span.FromFinal.StepY};
  std::uint8_t* out = row.Out;
  const int count = row.Count;
  for (int i = 0; i < count; ++i) {
    std::int16_t column, line;
    s.Cell(span.Start, column, line);
    std::uint32_t c = ReadCell<StartBits>(span.Start, column, line);
    if constexpr (Morph) {
      f.Cell(span.Final, column, line);
      const std::uint32_t fc = ReadCell<FinalBits>(span.Final, column, line);
      std::uint32_t mixed = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const std::int32_t s8 = static_cast<std::int32_t>((c >> shift) & 0xFF);
        const std::int32_t f8 = static_cast<std::int32_t>((fc >> shift) & 0xFF);
        // With weights that add up to 65536 the sum is at most 255 × 65536, which fits in 32 bits.
        // For example, 200 and 100 with W0 = 49152 and W1 = 16384 give 11468800 >> 16 = 175.
        mixed |= static_cast<std::uint32_t>(((s8 * span.W0 + f8 * span.W1) >> FIXED_SHIFT) & 0xFF) << shift;
      }
      c = mixed;
      f.Next();
    }
    out[0] = static_cast<std::uint8_t>(c);
    out[1] = static_cast<std::uint8_t>(c >> 8);
    out[2] = static_cast<std::uint8_t>(c >> 16);
    out += 3;
    s.Next();
  }
}

template <int StartBits, int FinalBits, bool Morph>
void PlainRows(const TSpan& span, const TSpanRow* rows, int n) {
  for (int r = 0; r < n; ++r) {
    if (span.Arithmetic == TArithmetic::Original) {
      Plain<TArithmetic::Original, StartBits, FinalBits, Morph>(span, rows[r]);
    } else {
      Plain<TArithmetic::Precise, StartBits, FinalBits, Morph>(span, rows[r]);
    }
  }
}

template <int StartBits, bool Morph>
void PlainByFinal(const TSpan& span, const TSpanRow* rows, int n) {
  // Without a dissolve the Final picture is never read, so its depth is fixed at 24 and its
  // descriptor may stay unfilled.
  if constexpr (!Morph) {
    PlainRows<StartBits, 24, false>(span, rows, n);
  } else {
    switch (span.Final.BitCount) {
      case 24:
        PlainRows<StartBits, 24, true>(span, rows, n);
        break;
      case 8:
        PlainRows<StartBits, 8, true>(span, rows, n);
        break;
      case 4:
        PlainRows<StartBits, 4, true>(span, rows, n);
        break;
      default:
        PlainRows<StartBits, 1, true>(span, rows, n);
        break;
    }
  }
}

template <bool Morph>
void PlainByStart(const TSpan& span, const TSpanRow* rows, int n) {
  switch (span.Start.BitCount) {
    case 24:
      PlainByFinal<24, Morph>(span, rows, n);
      break;
    case 8:
      PlainByFinal<8, Morph>(span, rows, n);
      break;
    case 4:
      PlainByFinal<4, Morph>(span, rows, n);
      break;
    default:
      PlainByFinal<1, Morph>(span, rows, n);
      break;
  }
}

}  // namespace

void SourceCell(std::int32_t xs, std::int32_t ys, std::int16_t width, std::int16_t height, std::int16_t& column,
                std::int16_t& row) {
  // For example, xs = 8192 × 65536 in a picture 640 wide: 32768 × 640 >> 16 = column 320.
  column = Wrap16(Sar32(Mul32(Sar32(xs, MESH_SHIFT), width), FIXED_SHIFT));
  const std::int16_t top = Wrap16(Sar32(Mul32(Sar32(ys, MESH_SHIFT), height), FIXED_SHIFT));
  row = Sub16(Sub16(height, top), 1);
  // The clamps come after the narrowing to 16 bits, so a value that wrapped is clamped by its
  // wrapped sign. The vector kernel has to keep this order to give the same bytes.
  if (column < 0) column = 0;
  if (column > width - 1) column = static_cast<std::int16_t>(width - 1);
  if (row < 0) row = 0;
  if (row > height - 1) row = static_cast<std::int16_t>(height - 1);
}

bool TSpanPalette::Make(const TDib& dib) {
  // Dropped first, so that after a failure Data() is null and DescribeSource refuses a palette
  // picture.
  Colours.reset();
  if (dib.IsEmpty() || dib.BitCount() == 24) return true;
  const int count = 1 << dib.BitCount();
  // A palette shorter than the depth allows is refused too, since the kernels look up a cell's
  // index without checking it.
  if (!dib.PaletteEntries || dib.PaletteEntryCount < count) return false;
  Colours.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(count)]);
  if (!Colours) return false;
  for (int i = 0; i < count; ++i) {
    const TPaletteEntry& e = dib.PaletteEntries[i];
    Colours[i] = std::uint32_t{e.peBlue} | std::uint32_t{e.peGreen} << 8 | std::uint32_t{e.peRed} << 16;
  }
  return true;
}

bool DescribeSource(const TDib& dib, const TSpanPalette& palette, TSpanSource& out) {
  if (dib.IsEmpty()) return false;
  const int bits = dib.BitCount();
  // The exact type is compared, so a derived class is refused even when its depth would fit.
  const bool exact = (typeid(dib) == typeid(TDib24) && bits == 24) ||
                     (typeid(dib) == typeid(TDib) && (bits == 1 || bits == 4 || bits == 8));
  if (!exact || (bits != 24 && !palette.Data())) return false;
  // The vector kernel reads whole 32-bit words that end at a cell's last
  // byte, so up to 3 bytes before row 0; the header lies there.
  const auto* block = reinterpret_cast<const std::uint8_t*>(dib.Block().Data.get());
  if (!block || dib.Bits < block + 4) return false;
  out.Bits = dib.Bits;
  out.RowBytes = dib.RowBytes;
  out.Width = dib.Width();
  out.Height = dib.Height();
  out.BitCount = static_cast<std::int16_t>(bits);
  // Borrowed: the palette object must outlive the descriptor and not be made again while it is in
  // use.
  out.Palette = bits == 24 ? nullptr : palette.Data();
  return true;
}

void DrawSpansPlain(const TSpan& common, const TSpanRow* rows, int n) {
  if (common.Morph) {
    PlainByStart<true>(common, rows, n);
  } else {
    PlainByStart<false>(common, rows, n);
  }
}

namespace {
// Null until a kernel is installed; installing null brings the plain one back.
std::atomic<TSpanKernel> Installed{nullptr};
}  // namespace

void InstallSpanKernel(TSpanKernel kernel) { Installed.store(kernel); }

TSpanKernel FastSpanKernel() {
  // Relaxed is enough, because no other data is published along with the pointer.
  const TSpanKernel k = Installed.load(std::memory_order_relaxed);
  return k ? k : DrawSpansPlain;
}

void DrawSpanPlain(const TSpan& span) {
  const TSpanRow row = OnlyRow(span);
  DrawSpansPlain(span, &row, 1);
}

}  // namespace quelvane

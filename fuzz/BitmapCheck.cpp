// A bitmap file read from memory: a picture comes out only whole, every
// pixel reads as the file says and writes where it should, and the picture
// survives being written and read again.
#include <cstring>
#include <string>

#include "fuzz/FuzzChecks.h"
#include "image/BmpFile.h"
#include "platform/ByteSink.h"
#include "platform/ByteSource.h"

namespace quelvane::fuzz {
namespace {

// Pictures whose pixels would take long to walk are only read.
constexpr std::int64_t MaxPixels = 1 << 18;

std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::string Where(const char* what, int x, int y) {
  return std::string(what) + " at pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool Same(const TRgb& a, const TRgb& b) { return a.Blue == b.Blue && a.Green == b.Green && a.Red == b.Red; }

}  // namespace

std::string CheckBitmap(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TMemorySource source(bytes);
  const std::unique_ptr<TDib> dib = TBmpFile::LoadDib(source);
  if (!dib || dib->IsEmpty()) return "";

  // What the file says, read straight from its bytes.
  const TBitmapInfoHeader& h = *dib->Info;
  const std::int16_t w = dib->Width(), ht = dib->Height();
  const int bits = dib->BitCount();
  if (w <= 0 || ht <= 0) return "a picture without pixels was accepted";
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return "a picture of " + std::to_string(bits) + " bits";
  if (static_cast<std::int16_t>(Get32(data + 18)) != w || static_cast<std::int16_t>(Get32(data + 22)) != ht)
    return "the size differs from the file's";
  if (dib->RowBytes != RowBytesFor(w, bits)) return "wrong row length";
  const int entries = ColourTableEntries(h);
  const auto* block = reinterpret_cast<const std::uint8_t*>(dib->Block().Data.get());
  const std::size_t rowsAt = BitmapInfoHeaderSize + 4 * static_cast<std::size_t>(entries);
  if (dib->Bits != block + rowsAt) return "the rows do not follow the colour table";
  if (dib->Block().Size < rowsAt + static_cast<std::size_t>(dib->RowBytes) * ht)
    return "the rows reach past the picture's block";
  if (std::int64_t{w} * ht > MaxPixels) return "";
  const std::uint32_t offBits = Get32(data + 10);
  auto fileByte = [&](std::uint64_t offset) -> std::uint8_t { return offset < size ? data[offset] : 0; };
  auto expected = [&](int x, int y, bool& known) -> TRgb {
    const std::uint64_t row = offBits + std::uint64_t(y) * dib->RowBytes;
    known = true;
    if (bits == 24) return {fileByte(row + 3 * x), fileByte(row + 3 * x + 1), fileByte(row + 3 * x + 2)};
    int index = 0;
    if (bits == 8) index = fileByte(row + x);
    if (bits == 4) index = (x % 2 == 0 ? fileByte(row + x / 2) >> 4 : fileByte(row + x / 2)) & 0x0F;
    if (bits == 1) index = (fileByte(row + x / 8) >> (7 - x % 8)) & 1;
    // The colour of an index past the table is not the file's to say.
    if (index >= entries) {
      known = false;
      return {};
    }
    const std::uint64_t entry = 54 + 4 * std::uint64_t(index);
    return {fileByte(entry), fileByte(entry + 1), fileByte(entry + 2)};
  };

  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x) {
      bool known = false;
      const TRgb want = expected(x, y, known);
      const TRgb got = dib->ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
      if (known && !Same(want, got)) return Where("a colour differs from the file", x, y);
    }

  // Writing: a 24-bit picture takes every colour, the others keep theirs.
  auto pattern = [](int x, int y) {
    return TRgb{static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(x ^ y),
                static_cast<std::uint8_t>(y * 3)};
  };
  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x) {
      const auto px = static_cast<std::int16_t>(x), py = static_cast<std::int16_t>(y);
      const TRgb before = dib->ReadPixel(px, py);
      dib->WritePixel(px, py, pattern(x, y));
      const TRgb after = dib->ReadPixel(px, py);
      if (!Same(after, bits == 24 ? pattern(x, y) : before)) return Where("a written pixel reads back wrong", x, y);
    }

  // Written out and read again, the picture is the same.
  TMemorySink sink;
  if (!TBmpFile::WriteTo(sink, *dib)) return "the picture could not be written to memory";
  TMemorySource again(sink.Bytes());
  const std::unique_ptr<TDib> copy = TBmpFile::LoadDib(again);
  if (!copy || copy->IsEmpty()) return "the written picture was refused";
  if (copy->Width() != w || copy->Height() != ht || copy->BitCount() != bits)
    return "the written picture changed shape";
  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x) {
      const auto px = static_cast<std::int16_t>(x), py = static_cast<std::int16_t>(y);
      if (!Same(copy->ReadPixel(px, py), dib->ReadPixel(px, py))) return Where("the written picture differs", x, y);
    }

  // Scaling reads only pixels of the picture.
  TDib24 small(7, 5);
  small.CopyResampled(*dib);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 7; ++i) {
      const auto sx = static_cast<std::int16_t>(w * i / 7), sy = static_cast<std::int16_t>(ht * j / 5);
      if (!Same(small.ReadPixel(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j)), dib->ReadPixel(sx, sy)))
        return Where("a scaled pixel differs", i, j);
    }
  return "";
}

}  // namespace quelvane::fuzz

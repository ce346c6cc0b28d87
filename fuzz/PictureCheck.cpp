// A PNG, JPEG or WebP file decoded from memory: each decoder either refuses
// it with a reason or gives a whole 24-bit picture whose every pixel reads
// and writes, and a decoded picture written as PNG decodes to the same
// pixels.
#include <string>
#include <string_view>

#include "fuzz/FuzzChecks.h"
#include "imageio/Decoders.h"
#include "imageio/PngFile.h"
#include "platform/ByteSink.h"

namespace quelvane::fuzz {
namespace {

// Pictures whose pixels would take long to walk are only decoded.
constexpr std::int64_t MaxPixels = 1 << 18;

bool Same(const TRgb& a, const TRgb& b) { return a.Blue == b.Blue && a.Green == b.Green && a.Red == b.Red; }

std::string CheckDecoded(const char* format, const TDecodeResult& r) {
  const std::string what = format;
  if (!r.Picture) return r.Reason.empty() ? what + ": a refused file was given no reason" : "";
  const TDib& dib = *r.Picture;
  if (dib.IsEmpty()) return what + ": an empty picture came out";
  if (dib.BitCount() != 24) return what + ": a picture of " + std::to_string(dib.BitCount()) + " bits";
  const std::int16_t w = dib.Width(), h = dib.Height();
  if (w <= 0 || h <= 0) return what + ": a picture without pixels";
  if (dib.Block().Size < 40 + static_cast<std::size_t>(dib.RowBytes) * h) return what + ": rows past the block";
  if (std::int64_t{w} * h > MaxPixels) return "";

  // Written as PNG and decoded again, the same pixels.
  TMemorySink png;
  if (!TPngFile::WriteTo(png, dib)) return what + ": the picture could not be written as PNG";
  const TDecodeResult again = DecodePng(png.Bytes());
  if (!again.Picture) return what + ": its PNG was refused: " + again.Reason;
  if (again.Picture->Width() != w || again.Picture->Height() != h) return what + ": its PNG changed size";
  for (std::int16_t y = 0; y < h; ++y)
    for (std::int16_t x = 0; x < w; ++x)
      if (!Same(again.Picture->ReadPixel(x, y), dib.ReadPixel(x, y))) return what + ": its PNG differs";

  // Every pixel takes a colour.
  TDib& out = *r.Picture;
  for (std::int16_t y = 0; y < h; ++y)
    for (std::int16_t x = 0; x < w; ++x) {
      const TRgb c{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x ^ y)};
      out.WritePixel(x, y, c);
      if (!Same(out.ReadPixel(x, y), c)) return what + ": a written pixel reads back wrong";
    }
  return "";
}

}  // namespace

std::string CheckPicture(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  // Every decoder meets every input: each must refuse what is not its own.
  for (const auto& [format, decode] :
       {std::pair{"PNG", &DecodePng}, std::pair{"JPEG", &DecodeJpeg}, std::pair{"WebP", &DecodeWebP}}) {
    const std::string fault = CheckDecoded(format, decode(file));
    if (!fault.empty()) return fault;
  }
  return "";
}

}  // namespace quelvane::fuzz

#include <webp/decode.h>

#include <new>

#include "imageio/Decoders.h"
#include "imageio/PictureBuilder.h"

namespace quelvane {
namespace {

// WebP has no smallest coding to bound a picture by its file: a lossless
// image may use prefix codes of a single symbol, 0 bits each, and the lossy
// coder's boolean decoder spends a small fraction of a bit on a macroblock
// that repeats its neighbour, so a few dozen bytes can describe any size.
// The header's size alone would then decide the memory taken before the data
// is looked at; past this much a picture must come with a file that could
// hold it at deflate's best ratio (4 × 258 bytes per byte, as for PNG).
constexpr std::uint64_t FreePictureBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t MaxPackingRatio = 1032;

}  // namespace

TDecodeResult DecodeWebP(std::string_view file) {
  TDecodeResult result;
  const auto* data = reinterpret_cast<const std::uint8_t*>(file.data());
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data, file.size(), &features) != VP8_STATUS_OK) {
    result.Reason = "WebP: damaged file";
    return result;
  }
  if (features.has_animation) {
    result.Reason = "WebP: animations are not read";
    return result;
  }
  const auto width = static_cast<std::uint32_t>(features.width);
  const auto height = static_cast<std::uint32_t>(features.height);
  result.Reason = CheckPictureSize(width, height);
  if (!result.Reason.empty()) {
    result.Reason = "WebP: " + result.Reason;
    return result;
  }
  const std::size_t stride = 4 * std::size_t{width};
  const std::uint64_t bytes = std::uint64_t{stride} * height;
  if (bytes > FreePictureBytes && bytes > MaxPackingRatio * file.size()) {
    result.Reason = "WebP: the file is too short for the picture it announces";
    return result;
  }
  std::unique_ptr<std::uint8_t[]> rows(new (std::nothrow) std::uint8_t[stride * height]);
  std::unique_ptr<TDib24> picture = NewPicture(width, height);
  if (!rows || !picture) {
    result.Reason = "WebP: not enough memory for the picture";
    return result;
  }
  if (!WebPDecodeBGRAInto(data, file.size(), rows.get(), stride * height, static_cast<int>(stride))) {
    result.Reason = "WebP: damaged file";
    return result;
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* in = rows.get() + y * stride;
    std::uint8_t* out = picture->Row(static_cast<std::int32_t>(height - 1 - y));
    for (std::uint32_t x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = OverBlack(in[0], in[3]);
      out[1] = OverBlack(in[1], in[3]);
      out[2] = OverBlack(in[2], in[3]);
    }
  }
  result.Picture = std::move(picture);
  return result;
}

}  // namespace quelvane

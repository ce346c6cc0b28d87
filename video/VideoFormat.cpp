/*
 * Finds a video's format from its path's ending and checks a size and rate against that format's
 * row in VideoFormats. The checks stop at the first problem and return it as message text; an
 * empty string means there is none.
 */
#include "video/VideoFormat.h"

#include <cctype>
#include <cstdint>

namespace quelvane {
namespace {

// Only s is lowered, so tail must be in lower case already. The cast keeps bytes above 127 from
// reaching tolower as negative numbers, for which it is undefined.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

// FFmpeg takes no frame whose eight bytes a pixel, rows padded by 128 bytes,
// over height + 128 rows would reach 2^31 bytes (libavutil's image size check).
bool FfmpegTakesFrame(int width, int height) {
  // Needed beside MaxSide: 16384 × 16384 passes that test, yet 8 × 16512 × 16512 = 2181169152 is
  // over the limit. The product is taken in 64 bits because it can exceed an int.
  const std::int64_t stride = 8 * static_cast<std::int64_t>(width) + 128 * 8;
  return stride * (static_cast<std::int64_t>(height) + 128) < INT32_MAX;
}

}  // namespace

TVideoFormat VideoFormatOf(const std::string& path) {
  for (const TVideoFormatRow& row : VideoFormats)
    if (EndsWithNoCase(path, row.Extension)) return row.Format;
  return TVideoFormat::Unknown;
}

std::string VideoSettingsProblem(TVideoFormat format, int width, int height, int fps) {
  const TVideoFormatRow* row = VideoFormatRow(format);
  if (!row) return "the video's name must end in .mp4, .webm or .gif";
  const std::string name = row->Name;
  if (width < 1 || height < 1) return "a video needs frames of at least 1 × 1 pixels";
  if (fps < 1 || fps > row->MaxFps)
    return "a" + std::string(format == TVideoFormat::Mp4 ? "n " : " ") + name + " video shows 1 to " +
           std::to_string(row->MaxFps) + " frames a second, not " + std::to_string(fps);
  if (width > row->MaxSide || height > row->MaxSide)
    return "a" + std::string(format == TVideoFormat::Mp4 ? "n " : " ") + name + " video's frames are at most " +
           std::to_string(row->MaxSide) + " pixels wide and " + std::to_string(row->MaxSide) + " high, not " +
           std::to_string(width) + " × " + std::to_string(height);
  if (!FfmpegTakesFrame(width, height))
    return "frames of " + std::to_string(width) + " × " + std::to_string(height) +
           " are too large for the encoder: (width + 128) × (height + 128) must stay under 268435456";
  return {};
}

}  // namespace quelvane

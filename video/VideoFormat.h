// The video formats, one row each: what the file's name ends in, which
// container and encoder make it, and the frames the encoder takes. Read by
// the program, which checks a video's settings before drawing any frame, and
// by the video module, which makes the file.
#pragma once

#include <string>

namespace quelvane {

enum class TVideoFormat { Unknown, Mp4, WebM, Gif };

struct TVideoFormatRow {
  TVideoFormat Format;
  const char* Extension;  // lower case, with the dot
  const char* Name;       // in messages
  const char* Muxer;      // FFmpeg's names
  const char* Encoder;
  int MaxSide;        // the widest and tallest frame the encoder takes
  int MaxFps;         // GIF delays count hundredths: two frames may not share one
  bool EvenSides;     // H.264 in 4:2:0: an odd side is padded by repeating the last column or row
  bool PaletteFirst;  // every frame passes once for the one palette before any is written
};

// x264 and libvpx refuse frames wider or taller than 16384 pixels.
inline constexpr TVideoFormatRow VideoFormats[] = {
    {TVideoFormat::Mp4, ".mp4", "MP4", "mp4", "libx264", 16384, 240, true, false},
    {TVideoFormat::WebM, ".webm", "WebM", "webm", "libvpx-vp9", 16384, 240, false, false},
    {TVideoFormat::Gif, ".gif", "GIF", "gif", "gif", 32767, 100, false, true},
};

// The format the file name's extension asks for (.mp4, .webm, .gif, in any case).
TVideoFormat VideoFormatOf(const std::string& path);
// The format's row; null for Unknown.
inline constexpr const TVideoFormatRow* VideoFormatRow(TVideoFormat format) {
  for (const TVideoFormatRow& row : VideoFormats)
    if (row.Format == format) return &row;
  return nullptr;
}

// Why a video of that format can't have frames of width × height at fps
// frames a second; empty when it can.
std::string VideoSettingsProblem(TVideoFormat format, int width, int height, int fps);

}  // namespace quelvane

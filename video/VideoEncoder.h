// The boundary between the program and the video module
// (libquelvane-video.so, loaded on first use): the module holds everything
// that touches FFmpeg, so that neither program links FFmpeg's libraries or
// loads them before a video is asked for. The program keeps the file and the
// frames; the module encodes. Both sides are built together: TPlugin::Abi
// refuses a module from another build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "video/VideoFormat.h"

namespace quelvane {

// Where the module writes the file; the container seeks back to fill in sizes.
class IVideoOutput {
 public:
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
  // As lseek: SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1.
  virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;

 protected:
  ~IVideoOutput() = default;
};

// 24-bit rows, blue green red, the top row first; stride from one row to the
// next (negative for pictures stored bottom first).
struct TVideoFrameRows {
  const std::uint8_t* Top = nullptr;
  std::ptrdiff_t Stride = 0;
};

class IVideoEncoder {
 public:
  virtual ~IVideoEncoder() = default;
  // Sets up the container and the encoder for frames of width × height (the
  // program has checked them against the format's row) and writes the
  // file's header to out, which outlives the encoder.
  virtual bool Open(TVideoFormat format, int width, int height, int fps, IVideoOutput& out) = 0;
  // A frame of the size given to Open. With a palette made first, the frames
  // of the first pass only count for the palette; EndPass ends that pass and
  // the same frames are given again to be written.
  virtual bool AddFrame(const TVideoFrameRows& frame) = 0;
  virtual bool EndPass() = 0;
  // Writes what the encoder still holds and the container's trailer.
  virtual bool Finish() = 0;
  // Why the last step failed.
  virtual std::string Error() const = 0;
};

// The module's entry point: a new encoder, for the caller to delete.
inline constexpr char VideoEncoderEntry[] = "quelvane_video_new_encoder";
using TNewVideoEncoder = IVideoEncoder* (*)();

}  // namespace quelvane

/*
 * Turns a list of Targa files into a video with one decoded picture in memory at a time. The first
 * picture is read before the writer opens, because its size becomes the video's. A TVideoRun then
 * names the frame each step takes, and a file is read only when that frame isn't the one held. The
 * writer is a local, so leaving early, by failure or cancel, destroys it and with it the
 * unfinished file.
 */
#include "video/FrameVideo.h"

#include <cstring>

#include "platform/ByteSource.h"
#include "video/VideoRun.h"
#include "video/VideoWriter.h"

namespace quelvane {
namespace {

constexpr std::size_t TargaHeaderSize = 18;
constexpr std::uint8_t UncompressedTrueColour = 2;

// Low byte first: the bytes 0x80 0x02 give 128 + 2 × 256 = 640.
int Get16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

}  // namespace

std::unique_ptr<TDib24> ReadTargaFrame(const std::string& path, std::string& reason) {
  TFileSource file(path);
  if (!file.IsOpen()) {
    reason = "can't open the frame file";
    return nullptr;
  }
  std::uint8_t header[TargaHeaderSize];
  if (file.Read(header, sizeof header) != sizeof header || header[1] != 0 || header[2] != UncompressedTrueColour ||
      header[16] != 24 || header[17] != 0) {
    reason = "not an uncompressed 24-bit Targa frame";
    return nullptr;
  }
  const int width = Get16(header + 12), height = Get16(header + 14);
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  // The sides must fit the picture's 16-bit sizes. With no identification field (byte 0) the
  // pixels follow the header directly, so the length is known exactly: 640 × 480 needs 18 + 1920 ×
  // 480 = 921618 bytes.
  if (width < 1 || height < 1 || width > 32767 || height > 32767 || header[0] != 0 ||
      file.Length() != TargaHeaderSize + rowBytes * height) {
    reason = "not an uncompressed 24-bit Targa frame";
    return nullptr;
  }
  auto picture = std::make_unique<TDib24>(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
  if (picture->IsEmpty()) {
    reason = "not enough memory for the frame";
    return nullptr;
  }
  for (int y = 0; y < height; ++y)
    if (file.Read(picture->Row(y), rowBytes) != rowBytes) {
      reason = "the frame file could not be read";
      return nullptr;
    }
  return picture;
}

bool WriteFramesToVideo(const TFramesToVideo& job, std::string& error, bool& cancelled) {
  cancelled = false;
  const int count = static_cast<int>(job.Frames.size());
  if (count == 0) {
    error = "there are no frames";
    return false;
  }
  auto read = [&](int frame) {
    auto picture = ReadTargaFrame(job.Frames[static_cast<std::size_t>(frame)], error);
    if (!picture) error = job.Frames[static_cast<std::size_t>(frame)] + ": " + error;
    return picture;
  };
  // The first frame gives the video its size.
  if (job.Progress && !job.Progress(0, count)) {
    cancelled = true;
    return false;
  }
  auto picture = read(0);
  if (!picture) return false;
  TVideoWriter video;
  if (!video.Open(job.Video, picture->Width(), picture->Height(), job.Fps)) {
    error = video.Error();
    return false;
  }
  TVideoRun run(video, count, job.PingPong);
  int held = 0;  // the frame in picture
  while (!run.AllGiven()) {
    // The call for 0 frames done was made above, before the first file was read.
    if (run.Done() > 0 && job.Progress && !job.Progress(run.Done(), run.Steps())) {
      cancelled = true;
      return false;
    }
    const int frame = run.NextFrame();
    if (frame != held) {
      // Freed before the next file is read, so that two pictures are never held together.
      picture.reset();
      if (!(picture = read(frame))) return false;
      held = frame;
    }
    if (!run.Give(*picture)) {
      error = video.Error();
      return false;
    }
  }
  // A cancel up to the last moment leaves no file.
  if (job.Progress && !job.Progress(run.Steps(), run.Steps())) {
    cancelled = true;
    return false;
  }
  if (!video.Finish()) {
    error = video.Error();
    return false;
  }
  return true;
}

}  // namespace quelvane

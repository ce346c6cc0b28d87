#include "video/FrameVideo.h"

#include <cstring>

#include "platform/ByteSource.h"
#include "video/VideoWriter.h"

namespace quelvane {
namespace {

constexpr std::size_t TargaHeaderSize = 18;
constexpr std::uint8_t UncompressedTrueColour = 2;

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
  const int total = static_cast<int>(job.Frames.size());
  if (total == 0) {
    error = "there are no frames";
    return false;
  }
  TVideoWriter video;
  for (int i = 0; i < total; ++i) {
    if (job.Progress && !job.Progress(i, total)) {
      cancelled = true;
      return false;
    }
    const auto frame = ReadTargaFrame(job.Frames[i], error);
    if (!frame) {
      error = job.Frames[i] + ": " + error;
      return false;
    }
    if (i == 0 && !video.Open(job.Video, frame->Width(), frame->Height(), job.Fps)) {
      error = video.Error();
      return false;
    }
    if (!video.AddFrame(*frame)) {
      error = video.Error();
      return false;
    }
  }
  if (!video.Finish()) {
    error = video.Error();
    return false;
  }
  if (job.Progress) job.Progress(total, total);
  return true;
}

}  // namespace quelvane

/*
 * Checks a video's settings, takes an encoder from the video module and hands it each picture as
 * rows, while the encoder writes through a TSafeFile. Open comes first, EndPass between the two
 * passes of a format that has them, and Finish last, which commits the file. State exists only
 * while a video is under way: Fail records the reason and drops it, so later calls return false
 * and the first reason stays.
 */
#include "video/VideoWriter.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Plugin.h"
#include "platform/SafeFile.h"
#include "video/VideoEncoder.h"

namespace quelvane {
namespace {

// The module writes through the safe file, which seeks back to fill in sizes.
class TFileOutput final : public IVideoOutput {
 public:
  explicit TFileOutput(TSafeFile& file) : File(file) {}
  bool Write(const std::uint8_t* data, std::size_t size) override { return File.Write(data, size); }
  std::int64_t Seek(std::int64_t offset, int whence) override { return File.Seek(offset, whence); }

 private:
  TSafeFile& File;
};

}  // namespace

struct TVideoWriter::TState {
  std::unique_ptr<TSafeFile> File;
  // Refers to File and is what the encoder writes to, so it must outlive the encoder, whose
  // closing can still write a trailer.
  std::unique_ptr<TFileOutput> Output;
  std::unique_ptr<IVideoEncoder> Encoder;
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Rows;  // a frame of another depth as 24 bits

  ~TState() {
    Encoder.reset();  // before the file it writes to
    File.reset();     // removes the temporary file unless it was committed
  }
};

TVideoWriter::TVideoWriter() = default;
TVideoWriter::~TVideoWriter() = default;

bool TVideoWriter::Fail(const std::string& what) {
  Error_ = what;
  State.reset();
  return false;
}

bool TVideoWriter::FailFromEncoder() {
  // Copied first, because Fail deletes the encoder together with State.
  const std::string why = State->Encoder->Error();
  return Fail(why.empty() ? "the encoder failed" : why);
}

bool TVideoWriter::Open(const std::string& path, int width, int height, int fps) {
  State.reset();
  Error_.clear();
  const TVideoFormat format = VideoFormatOf(path);
  // An unknown format is caught here, which is why the row can be dereferenced below without a
  // test.
  if (const std::string problem = VideoSettingsProblem(format, width, height, fps); !problem.empty())
    return Fail(problem);
  const TVideoFormatRow& row = *VideoFormatRow(format);
  Passes_ = row.PaletteFirst ? 2 : 1;
  const TPlugin& module = TPlugin::Load("video");
  const auto make = reinterpret_cast<TNewVideoEncoder>(module.Symbol(VideoEncoderEntry));
  if (!module.Loaded()) return Fail("the video encoder can't be loaded: " + module.Reason());
  if (!make) return Fail("the video module has no encoder");
  State = std::make_unique<TState>();
  TState& s = *State;
  s.Width = width;
  s.Height = height;
  s.Encoder.reset(make());
  if (!s.Encoder) return Fail("not enough memory");
  // Made only once there is an encoder, so that a module that can't be used leaves no file behind.
  s.File = std::make_unique<TSafeFile>(path);
  // Cleared so that a failure that sets no errno isn't reported with an older call's reason.
  errno = 0;
  if (!s.File->Open()) {
    const int why = errno;
    return Fail("can't create " + path + (why ? std::string(": ") + std::strerror(why) : std::string()));
  }
  s.Output = std::make_unique<TFileOutput>(*s.File);
  if (!s.Encoder->Open(format, width, height, fps, *s.Output)) return FailFromEncoder();
  return true;
}

bool TVideoWriter::AddFrame(const TDib& picture) {
  if (!State) return false;
  TState& s = *State;
  if (picture.IsEmpty() || picture.Width() != s.Width || picture.Height() != s.Height)
    return Fail("a frame's size differs from the video's");
  // Stored rows run bottom first; the video's top first.
  TVideoFrameRows rows;
  // These rows are passed without a copy: Top is the last stored row and the negative stride steps
  // back through memory to row 0.
  if (picture.BitCount() == 24) {
    rows.Top = picture.Row(s.Height - 1);
    rows.Stride = -static_cast<std::ptrdiff_t>(picture.RowBytes);
  } else {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(s.Width);
    try {
      // Allocates for the first such frame; later ones have the same size and reuse the buffer.
      s.Rows.resize(rowBytes * s.Height);
    } catch (const std::bad_alloc&) {
      return Fail("not enough memory");
    }
    for (int y = 0; y < s.Height; ++y) {
      // Turns the picture over: at a height of 480, stored row 0 goes to output row 479.
      std::uint8_t* out = s.Rows.data() + rowBytes * (s.Height - 1 - y);
      for (int x = 0; x < s.Width; ++x) {
        const TRgb c = picture.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        std::memcpy(out + 3 * x, &c, 3);
      }
    }
    rows.Top = s.Rows.data();
    rows.Stride = static_cast<std::ptrdiff_t>(rowBytes);
  }
  return s.Encoder->AddFrame(rows) || FailFromEncoder();
}

bool TVideoWriter::EndPass() {
  if (!State) return false;
  return State->Encoder->EndPass() || FailFromEncoder();
}

bool TVideoWriter::Finish() {
  if (!State) return false;
  TState& s = *State;
  if (!s.Encoder->Finish()) return FailFromEncoder();
  // Only after the encoder's Finish, which writes the trailer and the last buffered bytes.
  if (!s.File->Commit()) return Fail("can't write the file");
  State.reset();
  return true;
}

}  // namespace quelvane

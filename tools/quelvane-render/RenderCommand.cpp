#include "tools/quelvane-render/RenderCommand.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "cli/Arguments.h"
#include "image/BmpFile.h"
#include "imageio/PictureReader.h"
#include "imageio/PngFile.h"
#include "platform/MessageSink.h"
#include "project/MorphMesh.h"
#include "render/BatchRenderer.h"
#include "render/TargaFile.h"
#include "tools/quelvane-render/ProgressBar.h"
#include "video/VideoWriter.h"

namespace quelvane {
namespace {

// Messages from the core, printed with the name of the file they are about.
class TConsoleSink : public TMessageSink {
 public:
  TConsoleSink() : Previous(SetMessageSink(this)) {}
  ~TConsoleSink() override { SetMessageSink(Previous); }
  void Show(const std::string& text, const std::string&) override {
    const std::string& subject = MessageSubject();
    std::cerr << TRenderCommand::Name << ": " << (subject.empty() ? "" : subject + ": ") << text << '\n';
  }

 private:
  TMessageSink* Previous;
};

}  // namespace

bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
  auto number = [](const std::string& s, int& out) {
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return out >= 1 && out <= 32767;
  };
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

bool TRenderCommand::Parse(int argc, char** argv, int& status) {
  CLI::App app{"Renders the frames of a morph or warp project as %08d.tga files, and a video if asked.", Name};
  AddVersionFlag(app);
  TRenderOptions& o = Options;
  std::string size = std::to_string(DEFAULT_OUTPUT_WIDTH) + "x" + std::to_string(DEFAULT_OUTPUT_HEIGHT);
  app.add_option("PROJECT.mrf", o.Project, "the project file")->required();
  app.add_option("-s,--start", o.Start, "Start picture (Windows bitmap, PNG, JPEG or WebP), required")->required();
  app.add_option("-f,--final", o.Final, "Final picture, required")->required();
  app.add_option("-b,--background", o.Background, "Background picture");
  app.add_flag_callback(
      "--warp", [&o] { o.Kind = MODE_WARP; }, "warp from the Start picture only (default: morph)");
  app.add_option("--from", o.From, "first frame, counted from 1 (default 1)")->check(CLI::PositiveNumber);
  app.add_option("--to", o.To, "last frame, counted from 1 (default N)")->check(CLI::PositiveNumber);
  app.add_option("--size", size, "output resolution WxH (default " + size + ")");
  app.add_option("-o,--out", o.OutputDir, "where frames are written (default: the current directory)");
  app.add_option("-j,--threads", o.Threads, "worker threads (default: all cores)")->check(CLI::PositiveNumber);
  app.add_flag("-q,--quiet", o.Quiet, "no progress output");
  app.add_option("--video", o.Video, "also write the frames to a video: .mp4 (H.264), .webm (VP9) or .gif");
  app.add_option("--fps", o.Fps, "the video's frames per second (default 10)")->check(CLI::Range(1, 240));
  app.add_flag("--ping-pong", o.PingPong, "the video runs back again, from the last but one frame to the second");
  app.add_flag("--no-frames", o.NoFrames, "write no frame files, only the video");
  app.add_option("--frame-format", o.FrameFormat, "the frame files' format: tga (default), png or bmp")
      ->check(CLI::IsMember({"tga", "png", "bmp"}));
  if (!ParseArguments(app, argc, argv, status)) return false;
  if (!ParseSize(size, o.Width, o.Height)) {
    status = Usage("--size: expected two positive numbers as WxH, not '" + size + "'");
    return false;
  }
  if (!o.Video.empty() && VideoFormatOf(o.Video) == TVideoFormat::Unknown) {
    status = Usage("--video: the file's name must end in .mp4, .webm or .gif, not '" + o.Video + "'");
    return false;
  }
  if (o.NoFrames && o.Video.empty()) {
    status = Usage("--no-frames: without --video nothing would be written");
    return false;
  }
  return true;
}

int TRenderCommand::Usage(const std::string& text) {
  std::cerr << Name << ": " << text << '\n';
  return ExitUsage;
}

int TRenderCommand::Fail(const std::string& subject, const std::string& text, int status) {
  std::cerr << Name << ": " << subject << ": " << text << '\n';
  return status;
}

int TRenderCommand::Run() {
  TConsoleSink sink;
  auto read = [&](const std::string& path) -> std::unique_ptr<TDib> {
    TPictureLoad load = LoadPicture(path);
    if (!load.Opened)
      Fail(path, MsgCantOpenBitmap);
    else if (!load.Picture)
      Fail(path, std::string(MsgCantCreateBitmap) + ": " + load.Reason);
    return std::move(load.Picture);
  };
  const auto start = read(Options.Start);
  if (!start) return ExitFailed;
  const auto final = read(Options.Final);
  if (!final) return ExitFailed;
  std::unique_ptr<TDib> background;
  if (!Options.Background.empty()) {
    background = read(Options.Background);
    if (!background) return ExitFailed;
  }

  auto mesh = TMorphMesh::Create(nullptr, 30);
  if (!mesh) return Fail(Options.Project, "not enough memory for the project");
  std::string why;
  if (!mesh->Load(Options.Project, &why)) return Fail(Options.Project, "not a valid project file: " + why);
  const int frames = mesh->FrameCount();
  const int from = Options.From ? Options.From : 1;
  const int to = Options.To ? Options.To : frames;
  if (from > to || to > frames) {
    std::cerr << Name << ": the frame range " << from << ".." << to << " lies outside 1.." << frames
              << " or runs backwards\n";
    return ExitUsage;
  }

  if (!Options.OutputDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(Options.OutputDir, ec);
    if (!std::filesystem::is_directory(Options.OutputDir, ec))
      return Fail(Options.OutputDir, "can't create the output directory");
  }
  TDib24 result(static_cast<std::int16_t>(Options.Width), static_cast<std::int16_t>(Options.Height));
  if (result.IsEmpty())
    return Fail(std::to_string(Options.Width) + "x" + std::to_string(Options.Height),
                "not enough memory for the output picture");

  // The video is started first: one that can't be written stops the run
  // before anything is rendered.
  std::unique_ptr<TVideoWriter> video;
  if (!Options.Video.empty()) {
    video = std::make_unique<TVideoWriter>();
    if (!video->Open(Options.Video, Options.Width, Options.Height, Options.Fps))
      return Fail(Options.Video, std::string(MsgCantWriteVideo) + ": " + video->Error());
  }
  // Ping-pong runs the frames between the first and the last back again.
  std::vector<std::unique_ptr<TDib24>> returning;
  int frameIndex = 0;
  const int frameCount = to - from + 1;

  TTargaFile targa;
  TPngFile png;
  TBmpFile bmp;
  TRunRequest request =
      MakeRunRequest(start.get(), final.get(), background.get(), *mesh, static_cast<std::int16_t>(from - 1),
                     static_cast<std::int16_t>(to - 1), Options.Kind);
  request.Threads = Options.Threads;
  request.Output.Dir = Options.OutputDir;
  request.Output.Files = !Options.NoFrames;
  request.Output.Extension = Options.FrameFormat;
  request.Output.Format = Options.FrameFormat == "png"   ? static_cast<TPictureFile*>(&png)
                          : Options.FrameFormat == "bmp" ? static_cast<TPictureFile*>(&bmp)
                                                         : &targa;
  TBatchHooks hooks;
  if (video) {
    hooks.FrameDone = [&](const TDib24& frame) {
      const int index = frameIndex++;
      if (Options.PingPong && index > 0 && index < frameCount - 1) {
        auto copy = std::make_unique<TDib24>(frame.Width(), frame.Height());
        if (copy->IsEmpty()) return false;
        std::memcpy(copy->Bits, frame.Bits, static_cast<std::size_t>(frame.RowBytes) * frame.Height());
        returning.push_back(std::move(copy));
      }
      return video->AddFrame(frame);
    };
  }
  TProgressBar progress(std::cerr, !Options.Quiet && TProgressBar::IsTerminal(2));
  hooks.Progress = [&](int done, int total) { progress.Update(done, total); };
  const TBatchResult r = RenderFrames(request, result, hooks);
  progress.Finish();
  if (!r.Started) return Fail(Options.Project, "the frames could not be set up (not enough memory)");
  if (video) {
    bool written = !r.Stopped;
    for (auto it = returning.rbegin(); written && it != returning.rend(); ++it) written = video->AddFrame(**it);
    if (written) written = video->Finish();
    if (!written) {
      const std::string reason = video->Error().empty() ? "not enough memory" : video->Error();
      video.reset();  // the unfinished file goes
      return Fail(Options.Video, std::string(MsgCantWriteVideo) + ": " + reason);
    }
  }
  return r.FramesFailed ? ExitFailed : ExitOk;
}

}  // namespace quelvane

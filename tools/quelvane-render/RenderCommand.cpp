#include "tools/quelvane-render/RenderCommand.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "automesh/AutoMesh.h"
#include "cli/Arguments.h"
#include "image/BmpFile.h"
#include "imageio/PictureReader.h"
#include "imageio/PngFile.h"
#include "platform/MessageSink.h"
#include "project/MeshCheck.h"
#include "project/MorphMesh.h"
#include "render/BatchRenderer.h"
#include "render/TargaFile.h"
#include "tools/quelvane-render/ProgressBar.h"
#include "tools/quelvane-render/RunVideo.h"
#include "video/VideoWriter.h"

namespace quelvane {
namespace {

// Messages from the core, printed with the name of the file they are about.
class TConsoleSink : public TMessageSink {
 public:
  TConsoleSink() : Previous(SetMessageSink(this)) {}
  ~TConsoleSink() override { SetMessageSink(Previous); }
  void Show(const std::string& text, const std::string&) override {
    std::cerr << TRenderCommand::Name << ": " << (Subject.empty() ? "" : Subject + ": ") << text << '\n';
  }
  std::string Subject;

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
  app.add_option("PROJECT.mrf", o.Project, "the project file; required unless --faces");
  app.add_flag("--faces", o.Faces,
               "make the project from the largest face in the Start and in the Final picture (as quelvane-mesh "
               "faces does) instead of reading one");
  CLI::Option* frames = app.add_option("--frames", o.Frames, "with --faces: the amount of frames (default 30)")
                            ->check(WholeNumber(1, TMorphMesh::MaxFrames));
  app.add_option("-s,--start", o.Start, "Start picture (Windows bitmap, PNG, JPEG or WebP), required")->required();
  app.add_option("-f,--final", o.Final, "Final picture, required")->required();
  app.add_option("-b,--background", o.Background, "Background picture");
  app.add_flag_callback(
      "--warp", [&o] { o.Kind = MODE_WARP; }, "warp from the Start picture only (default: morph)");
  std::string arithmetic(ArithmeticName(o.Arithmetic));
  app.add_option("--arithmetic", arithmetic,
                 "how pixels are mapped back into the pictures: precise (default) or original (the truncated "
                 "coefficients, byte for byte the original program's frames)")
      ->check(CLI::IsMember({"precise", "original"}));
  app.add_option("--from", o.From, "first frame, counted from 1 (default 1)")->check(WholeNumber(1));
  app.add_option("--to", o.To, "last frame, counted from 1 (default N)")->check(WholeNumber(1));
  app.add_option("--size", size, "output resolution WxH (default " + size + ")");
  app.add_option("-o,--out", o.OutputDir, "where frames are written (default: the current directory)");
  app.add_option("-j,--threads", o.Threads, "worker threads (default: all cores)")->check(WholeNumber(1));
  app.add_flag("-q,--quiet", o.Quiet, "no progress output");
  app.add_option("--video", o.Video, "also write the frames to a video: .mp4 (H.264), .webm (VP9) or .gif");
  app.add_option("--fps", o.Fps, "the video's frames per second (default 10)")->check(WholeNumber(1, 240));
  app.add_flag("--ping-pong", o.PingPong, "the video runs back again, from the last but one frame to the second");
  app.add_flag("--no-frames", o.NoFrames, "write no frame files, only the video");
  app.add_option("--frame-format", o.FrameFormat, "the frame files' format: tga (default), png or bmp")
      ->check(CLI::IsMember({"tga", "png", "bmp"}));
  if (!ParseArguments(app, argc, argv, status)) return false;
  ParseArithmetic(arithmetic, o.Arithmetic);
  if (o.Project.empty() != o.Faces) {
    status = Usage(o.Faces ? "--faces makes the project: give no PROJECT.mrf with it"
                           : "PROJECT.mrf is required (or --faces, to make one from the pictures)");
    return false;
  }
  if (frames->count() && !o.Faces) {
    status = Usage("--frames: only with --faces; a project file has its own amount of frames");
    return false;
  }
  if (!ParseSize(size, o.Width, o.Height)) {
    status = Usage("--size: expected two positive numbers as WxH, not '" + size + "'");
    return false;
  }
  if (!o.Video.empty() && VideoFormatOf(o.Video) == TVideoFormat::Unknown) {
    status = Usage("--video: the file's name must end in .mp4, .webm or .gif, not '" + o.Video + "'");
    return false;
  }
  // Checked before any frame is drawn: the encoder would refuse them only
  // after the whole run.
  if (!o.Video.empty()) {
    if (const std::string problem = VideoSettingsProblem(VideoFormatOf(o.Video), o.Width, o.Height, o.Fps);
        !problem.empty()) {
      status = Usage("--video: " + problem);
      return false;
    }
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
    else if (!load.Warning.empty())
      std::cerr << Name << ": " << path << ": " << load.Warning << '\n';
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

  const std::string project = Options.Faces ? std::string("--faces") : Options.Project;
  auto mesh = TMorphMesh::Create(nullptr, static_cast<std::int16_t>(Options.Faces ? Options.Frames : 30));
  if (!mesh) return Fail(project, "not enough memory for the project");
  if (Options.Faces) {
    const TAutoMeshResult made = FindFacePoints(*mesh, *start, *final);
    if (!made.Done) return Fail(project, made.Message);
  } else {
    std::string why, warning;
    if (!mesh->Load(Options.Project, &why, &warning)) return Fail(Options.Project, "not a valid project file: " + why);
    if (!warning.empty()) std::cerr << Name << ": " << Options.Project << ": " << warning << '\n';
  }
  // A triangle that turns over folds the picture into itself: worth a word, but the run goes on.
  for (const TTurnover& t : FindTurnovers(*mesh))
    std::cerr << Name << ": " << project << ": " << TurnoverText(t) << '\n';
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
  std::unique_ptr<TRunVideo> video;
  if (!Options.Video.empty()) {
    video = std::make_unique<TRunVideo>();
    TRunVideo::TSettings settings;
    settings.Path = Options.Video;
    settings.Width = Options.Width;
    settings.Height = Options.Height;
    settings.Fps = Options.Fps;
    settings.PingPong = Options.PingPong;
    settings.Frames = to - from + 1;
    settings.First = static_cast<std::int16_t>(from - 1);
    settings.FramesWritten = !Options.NoFrames;
    settings.FramesDir = Options.OutputDir;
    settings.FrameExtension = Options.FrameFormat;
    if (!video->Open(settings)) return Fail(Options.Video, std::string(MsgCantWriteVideo) + ": " + video->Error());
  }

  TTargaFile targa;
  TPngFile png;
  TBmpFile bmp;
  TRunRequest request =
      MakeRunRequest(start.get(), final.get(), background.get(), *mesh, static_cast<std::int16_t>(from - 1),
                     static_cast<std::int16_t>(to - 1), Options.Kind);
  request.Arithmetic = Options.Arithmetic;
  request.Threads = Options.Threads;
  request.Output.Dir = Options.OutputDir;
  request.Output.Files = !Options.NoFrames;
  request.Output.Extension = Options.FrameFormat;
  request.Output.Format = Options.FrameFormat == "png"   ? static_cast<TPictureFile*>(&png)
                          : Options.FrameFormat == "bmp" ? static_cast<TPictureFile*>(&bmp)
                                                         : &targa;
  TBatchHooks hooks;
  if (video) hooks.FrameDone = [&](const TDib24& frame) { return video->Live(frame); };
  TProgressBar progress(std::cerr, !Options.Quiet && TProgressBar::IsTerminal(2));
  hooks.Progress = [&](int done, int total) { progress.Update(done, total); };
  hooks.WritingFile = [&](const std::string& path) { sink.Subject = path; };
  const TBatchResult r = RenderFrames(request, result, hooks);
  progress.Finish();
  if (!r.Refusal.empty()) {
    std::cerr << Name << ": " << r.Refusal << '\n';
    return ExitFailed;
  }
  if (!r.Started) return Fail(project, "the frames could not be set up (not enough memory)");
  if (video && (r.Stopped || !video->Finish())) {
    const std::string reason = video->Error().empty() ? "not enough memory" : video->Error();
    video.reset();  // the unfinished file goes
    return Fail(Options.Video, std::string(MsgCantWriteVideo) + ": " + reason);
  }
  return r.FramesFailed ? ExitFailed : ExitOk;
}

}  // namespace quelvane

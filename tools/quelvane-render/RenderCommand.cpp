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
  app.add_option("PROJECT.mrf", o.Project, "the project file; required unless --faces");
  app.add_flag("--faces", o.Faces,
               "make the project from the largest face in the Start and in the Final picture (as quelvane-mesh "
               "faces does) instead of reading one");
  CLI::Option* frames = app.add_option("--frames", o.Frames, "with --faces: the amount of frames (default 30)")
                            ->check(CLI::Range(1, int{TMorphMesh::MaxFrames}));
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

namespace {

// What a phase of the run left: ExitOk, or the exit status with what went
// wrong in full (Subject, the file it is about, may be empty). A failure
// with no text was told already, by the messages of the files concerned.
struct TStepResult {
  int Status = ExitOk;
  std::string Subject, Text;
  bool Failed() const { return Status != ExitOk; }
};

TStepResult Failure(std::string subject, std::string text, int status = ExitFailed) {
  return {status, std::move(subject), std::move(text)};
}

// What a run reads: the pictures, the project and its range, counted from 0.
struct TInputs {
  std::unique_ptr<TDib> Start, Final, Background;
  std::unique_ptr<TMorphMesh> Mesh;
  std::int16_t From = 0, To = 0;
};

// What it writes into, besides the frame files.
struct TOutputs {
  std::unique_ptr<TDib24> Result;
  std::unique_ptr<TRunVideo> Video;
};

// What could be used but not wholly (a damaged tail, bytes after the
// project's end) is said at once, and the run goes on.
void Warn(const std::string& subject, const std::string& text) {
  std::cerr << TRenderCommand::Name << ": " << subject << ": " << text << '\n';
}

TStepResult ReadPicture(const std::string& path, std::unique_ptr<TDib>& picture) {
  TPictureLoad load = LoadPicture(path);
  if (!load.Opened) return Failure(path, MsgCantOpenBitmap);
  if (!load.Picture) return Failure(path, std::string(MsgCantCreateBitmap) + ": " + load.Reason);
  if (!load.Warning.empty()) Warn(path, load.Warning);
  picture = std::move(load.Picture);
  return {};
}

TStepResult ReadInputs(const TRenderOptions& o, TInputs& in) {
  TStepResult r = ReadPicture(o.Start, in.Start);
  if (!r.Failed()) r = ReadPicture(o.Final, in.Final);
  if (!r.Failed() && !o.Background.empty()) r = ReadPicture(o.Background, in.Background);
  if (r.Failed()) return r;

  const std::string project = o.Faces ? std::string("--faces") : o.Project;
  in.Mesh = TMorphMesh::Create(nullptr, static_cast<std::int16_t>(o.Faces ? o.Frames : 30));
  if (!in.Mesh) return Failure(project, "not enough memory for the project");
  if (o.Faces) {
    const TAutoMeshResult made = FindFacePoints(*in.Mesh, *in.Start, *in.Final);
    if (!made.Done) return Failure(project, made.Message);
  } else {
    std::string why, warning;
    if (!in.Mesh->Load(o.Project, &why, &warning)) return Failure(o.Project, "not a valid project file: " + why);
    if (!warning.empty()) Warn(o.Project, warning);
  }
  // A triangle that turns over folds the picture into itself: worth a word, but the run goes on.
  for (const TTurnover& t : FindTurnovers(*in.Mesh)) Warn(project, TurnoverText(t));
  const int frames = in.Mesh->FrameCount();
  const int from = o.From ? o.From : 1;
  const int to = o.To ? o.To : frames;
  if (from > to || to > frames)
    return Failure("",
                   "the frame range " + std::to_string(from) + ".." + std::to_string(to) + " lies outside 1.." +
                       std::to_string(frames) + " or runs backwards",
                   ExitUsage);
  in.From = static_cast<std::int16_t>(from - 1);
  in.To = static_cast<std::int16_t>(to - 1);
  return {};
}

TStepResult PrepareOutputs(const TRenderOptions& o, const TInputs& in, TOutputs& out) {
  if (!o.OutputDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.OutputDir, ec);
    if (!std::filesystem::is_directory(o.OutputDir, ec))
      return Failure(o.OutputDir, "can't create the output directory");
  }
  out.Result = std::make_unique<TDib24>(static_cast<std::int16_t>(o.Width), static_cast<std::int16_t>(o.Height));
  if (out.Result->IsEmpty())
    return Failure(std::to_string(o.Width) + "x" + std::to_string(o.Height),
                   "not enough memory for the output picture");
  // The video is started first: one that can't be written stops the run
  // before anything is rendered.
  if (!o.Video.empty()) {
    out.Video = std::make_unique<TRunVideo>();
    TRunVideo::TSettings settings;
    settings.Path = o.Video;
    settings.Width = o.Width;
    settings.Height = o.Height;
    settings.Fps = o.Fps;
    settings.PingPong = o.PingPong;
    settings.Frames = in.To - in.From + 1;
    settings.First = in.From;
    settings.FramesWritten = !o.NoFrames;
    settings.FramesDir = o.OutputDir;
    settings.FrameExtension = o.FrameFormat;
    if (!out.Video->Open(settings)) return Failure(o.Video, std::string(MsgCantWriteVideo) + ": " + out.Video->Error());
  }
  return {};
}

// Renders the frames into their files and the video.
TStepResult RenderAll(const TRenderOptions& o, const TInputs& in, TOutputs& out) {
  TTargaFile targa;
  TPngFile png;
  TBmpFile bmp;
  TRunRequest request =
      MakeRunRequest(in.Start.get(), in.Final.get(), in.Background.get(), *in.Mesh, in.From, in.To, o.Kind);
  request.Arithmetic = o.Arithmetic;
  request.Threads = o.Threads;
  request.Output.Dir = o.OutputDir;
  request.Output.Files = !o.NoFrames;
  request.Output.Extension = o.FrameFormat;
  request.Output.Format = o.FrameFormat == "png"   ? static_cast<TPictureFile*>(&png)
                          : o.FrameFormat == "bmp" ? static_cast<TPictureFile*>(&bmp)
                                                   : &targa;

  TRunVideo* video = out.Video.get();
  TBatchHooks hooks;
  if (video) hooks.FrameDone = [&](const TDib24& frame) { return video->Live(frame); };
  TProgressBar progress(std::cerr, !o.Quiet && TProgressBar::IsTerminal(2));
  hooks.Progress = [&](int done, int total) { progress.Update(done, total); };
  const TBatchResult r = RenderFrames(request, *out.Result, hooks);
  progress.Finish();
  // Another run's folder, or no memory: nothing was drawn.
  if (!r.Started) return Failure("", r.Refusal.empty() ? std::string(MsgNoMemoryForRun) : r.Refusal);
  if (video && (r.Stopped || !video->Finish())) {
    const std::string reason = video->Error().empty() ? "not enough memory" : video->Error();
    out.Video.reset();  // the unfinished file goes
    return Failure(o.Video, std::string(MsgCantWriteVideo) + ": " + reason);
  }
  return {r.FramesFailed ? ExitFailed : ExitOk, "", ""};
}

}  // namespace

int TRenderCommand::Run() {
  TConsoleSink sink;
  TInputs in;
  TOutputs out;
  TStepResult r = ReadInputs(Options, in);
  if (!r.Failed()) r = PrepareOutputs(Options, in, out);
  if (!r.Failed()) r = RenderAll(Options, in, out);
  // Said once, in full, under the program's name.
  if (!r.Text.empty()) std::cerr << Name << ": " << (r.Subject.empty() ? "" : r.Subject + ": ") << r.Text << '\n';
  return r.Status;
}

}  // namespace quelvane

/*
 * Turns the arguments into a checked set of options and carries out the run they describe. A
 * single project, a row of face pictures and a sequence file all become a list of legs, so that
 * planning and drawing handle one shape of input. Run takes the steps in order: read the legs,
 * warn of folded triangles, number the frames, prepare the output, draw. A step that fails prints
 * its own reason and returns the exit status, and Run stops there. The legs point to pictures
 * owned by the TSequenceInputs in Run, which must therefore live until drawing is over.
 */
#include "tools/quelvane-render/RenderCommand.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <tuple>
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
#include "tools/quelvane-render/Sequence.h"
#include "video/VideoWriter.h"

namespace quelvane {
namespace {

// Messages from the core, printed with the name of the file they are about.
class TConsoleSink : public TMessageSink {
 public:
  // Takes over from the current sink and hands back to it on destruction, so sinks must be
  // destroyed in the reverse of the order they were made in.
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

// For "320x200" the x is at 3, which leaves "320" and "200". A second x, as in "1x2x3", fails as a
// non-digit in the height. Width is stored before the height is looked at, so after false the two
// numbers must not be used.
bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
  auto number = [](const std::string& s, int& out) {
    // Five digits at most keeps std::stoi from overflowing. The limit below then holds the number
    // to what fits the 16-bit sizes PrepareOutput casts to.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return out >= 1 && out <= 32767;
  };
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

// The option library checks single values; the code after ParseArguments checks what depends on
// several options together. Each refusal there sets status through Usage and returns false before
// anything is read or written.
bool TRenderCommand::Parse(int argc, char** argv, int& status) {
  CLI::App app{"Renders the frames of a morph or warp project as %08d.tga files, and a video if asked.", Name};
  AddVersionFlag(app);
  TRenderOptions& o = Options;
  // The default is kept as text so that it passes through ParseSize below just as a given size
  // does.
  std::string size = std::to_string(DEFAULT_OUTPUT_WIDTH) + "x" + std::to_string(DEFAULT_OUTPUT_HEIGHT);
  auto* project = app.add_option("PROJECT.mrf", o.Project, "the project file; required unless --faces or --sequence");
  auto* faces = app.add_option("--faces", o.FacePictures,
                               "make the project from the largest face in the Start and in the Final picture (as "
                               "quelvane-mesh faces does) instead of reading one; or, followed by pictures A B C "
                               "..., morph A into B into C with face points made for each pair")
                    ->expected(0, CLI::detail::expected_max_vector_size);
  auto* start = app.add_option(
      "-s,--start", o.Start, "Start picture (Windows bitmap, PNG, JPEG or WebP), required with PROJECT.mrf or --faces");
  auto* final = app.add_option("-f,--final", o.Final, "Final picture, likewise");
  auto* background = app.add_option("-b,--background", o.Background, "Background picture");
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
  app.add_option("--frames", o.Frames,
                 "output frames of the project, or of each leg (default N; 30 with --faces, whose project has as "
                 "many frames, at most 42)")
      ->check(WholeNumber(TTiming::MinFrames, TTiming::MaxFrames));
  std::string shape = "linear", colour = "linear";
  app.add_option("--shape-timing", shape,
                 "how the points move: linear (default), ease-in, ease-out, ease-in-out or sigmoid:K");
  app.add_option("--colour-timing", colour, "how the colours dissolve, as --shape-timing");
  // A sequence file names its own projects and pictures, so the options that would name others are
  // refused beside it.
  app.add_option("--sequence", o.Sequence,
                 "morph through several pictures: FILE lists the legs, one a line, as PROJECT START FINAL "
                 "[BACKGROUND]")
      ->excludes(project)
      ->excludes(start)
      ->excludes(final)
      ->excludes(background)
      ->excludes(faces);
  // The texts in size, arithmetic, shape and colour are the user's only after this call, so they
  // are turned into options below it.
  if (!ParseArguments(app, argc, argv, status)) return false;
  // The result needs no test: the option's check has already held the text to the two known names.
  ParseArithmetic(arithmetic, o.Arithmetic);
  // The count tells --faces given alone from --faces not given; once the empty value is erased,
  // the list is empty in both cases.
  o.Faces = faces->count() > 0;
  // Given alone, the option holds one empty value.
  std::erase(o.FacePictures, std::string());
  const bool facesOnly = o.Faces && !o.FacePictures.empty();  // the pictures follow --faces
  if (facesOnly) {
    // One picture makes no pair, and -s, -f or -b would compete with the list, so both are
    // refused.
    if (o.FacePictures.size() < 2 || start->count() || final->count() || background->count()) {
      status = Usage("--faces: give two or more pictures after it, or none and the pictures with -s and -f");
      return false;
    }
  } else if (o.Sequence.empty()) {
    // Exactly one source of the mesh is allowed. With a project and --faces the test compares
    // false with true, with neither it compares true with false, and both are refused with their
    // own message.
    if (o.Project.empty() != o.Faces) {
      status = Usage(o.Faces ? "--faces makes the project: give no PROJECT.mrf with it"
                             : "PROJECT.mrf is required (or --faces, to make one from the pictures)");
      return false;
    }
    // Both pictures are asked for even with --warp, since ReadLegs loads both whatever the kind of
    // run.
    for (const auto& [option, name] : {std::pair{start, "--start"}, std::pair{final, "--final"}})
      if (option->count() == 0) {
        status = Usage(std::string(name) + " is required");
        return false;
      }
  }
  // The tuples hold pointers, so the parsed curve is written straight into Options. An unusable
  // text is reported under the name of its own option.
  for (const auto& [text, curve, name] : {std::tuple{&shape, &o.ShapeTiming, "--shape-timing"},
                                          std::tuple{&colour, &o.ColourTiming, "--colour-timing"}}) {
    const TCurveParse parsed = ParseTimingCurve(*text);
    if (!parsed.Ok) {
      status = Usage(std::string(name) + ": " + parsed.Reason);
      return false;
    }
    *curve = parsed.Curve;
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

// The leg number matters only for a list of face pictures, where leg i runs from picture i to
// picture i + 1, so it must be less than the number of pictures minus one. The other sources have
// one name for all legs.
std::string TRenderCommand::Subject(std::size_t leg) const {
  if (!Options.Sequence.empty()) return Options.Sequence;
  if (!Options.FacePictures.empty())
    return "--faces: " + Options.FacePictures[leg] + " to " + Options.FacePictures[leg + 1];
  return Options.Faces ? std::string("--faces") : Options.Project;
}

// Returns the status for bad usage, so that Parse can print and set its status in one statement.
int TRenderCommand::Usage(const std::string& text) {
  std::cerr << Name << ": " << text << '\n';
  return ExitUsage;
}

// Hands back the given status, so that a step can report and return in one statement.
int TRenderCommand::Fail(const std::string& subject, const std::string& text, int status) {
  std::cerr << Name << ": " << subject << ": " << text << '\n';
  return status;
}

// Fills legs from the one source Parse let through. Pictures go into legs.Pictures, which owns
// them, while each leg holds plain pointers to them. After a failure legs may be partly filled and
// must not be drawn.
int TRenderCommand::ReadLegs(TSequenceInputs& legs) {
  if (!Options.Sequence.empty()) {
    const TSequenceRead read = ReadSequence(Options.Sequence);
    // A Line of 0 means the reason concerns the whole file, such as one that can't be opened. No
    // number is then shown, and the status is ExitFailed instead of ExitUsage.
    const std::string where = Options.Sequence + (read.Line ? ":" + std::to_string(read.Line) : "");
    // A line that isn't a leg is bad usage; a file it names that can't be used, a failure.
    if (!read.Reason.empty()) return Fail(where, read.Reason, read.Line ? ExitUsage : ExitFailed);
    legs = LoadSequence(read.Legs);
    if (!legs.Reason.empty()) return Fail(Options.Sequence + ":" + std::to_string(legs.Line), legs.Reason);
    for (const auto& [line, warning] : legs.Warnings)
      std::cerr << Name << ": " << Options.Sequence << ":" << line << ": " << warning << '\n';
    return ExitOk;
  }
  // Loads one picture and returns a pointer to it, or null once the reason is printed. A path
  // named twice, as in A B A, is loaded twice, but emplace keeps the first picture, so pointers
  // handed out earlier stay good.
  auto read = [&](const std::string& path) -> const TDib* {
    TPictureLoad load = LoadPicture(path);
    if (!load.Opened)
      Fail(path, MsgCantOpenBitmap);
    else if (!load.Picture)
      Fail(path, std::string(MsgCantCreateBitmap) + ": " + load.Reason);
    else if (!load.Warning.empty())
      std::cerr << Name << ": " << path << ": " << load.Warning << '\n';
    if (!load.Picture) return nullptr;
    return legs.Pictures.emplace(path, std::move(load.Picture)).first->second.get();
  };
  // Face points: as many frames as the output asks for, up to the project's 42.
  const auto faceFrames = static_cast<std::int16_t>(
      std::min<int>(Options.Frames ? Options.Frames : DefaultFaceFrames, TMorphMesh::MaxFrames));
  // Makes an empty mesh and lets FindFacePoints fill it from the two pictures. The result is an
  // exit status, and mesh may be set even when that is a failure, so callers must look at the
  // status first.
  auto faceMesh = [&](const TDib& start, const TDib& final, const std::string& subject,
                      std::unique_ptr<TMorphMesh>& mesh) {
    mesh = TMorphMesh::Create(nullptr, faceFrames);
    if (!mesh) return Fail(subject, "not enough memory for the project");
    const TAutoMeshResult made = FindFacePoints(*mesh, start, final);
    return made.Done ? ExitOk : Fail(subject, made.Message);
  };
  if (!Options.FacePictures.empty()) {
    std::vector<const TDib*> pictures;
    // Every picture is loaded before the first pair is searched for faces, so an unusable last
    // picture ends the run before that work is done.
    for (const std::string& path : Options.FacePictures) {
      if (!(pictures.emplace_back(read(path)))) return ExitFailed;
    }
    // Pictures A B C give two legs, A to B and B to C, and both point to the same B.
    for (std::size_t i = 0; i + 1 < pictures.size(); ++i) {
      TSequenceInputs::TLeg leg;
      leg.Start = pictures[i];
      leg.Final = pictures[i + 1];
      const std::string subject = "--faces: " + Options.FacePictures[i] + " to " + Options.FacePictures[i + 1];
      if (const int status = faceMesh(*leg.Start, *leg.Final, subject, leg.Mesh); status != ExitOk) return status;
      legs.Legs.push_back(std::move(leg));
    }
    return ExitOk;
  }
  TSequenceInputs::TLeg leg;
  // The reason was already printed by read. Final isn't tried when Start fails, so one run reports
  // one unusable picture.
  if (!(leg.Start = read(Options.Start)) || !(leg.Final = read(Options.Final))) return ExitFailed;
  if (!Options.Background.empty() && !(leg.Background = read(Options.Background))) return ExitFailed;
  if (Options.Faces) {
    if (const int status = faceMesh(*leg.Start, *leg.Final, "--faces", leg.Mesh); status != ExitOk) return status;
  } else {
    leg.Mesh = TMorphMesh::Create(nullptr, 30);
    if (!leg.Mesh) return Fail(Options.Project, "not enough memory for the project");
    std::string why, warning;
    if (!leg.Mesh->Load(Options.Project, &why, &warning))
      return Fail(Options.Project, "not a valid project file: " + why);
    // A warning from Load doesn't make the project unusable; it is told and the run goes on.
    if (!warning.empty()) std::cerr << Name << ": " << Options.Project << ": " << warning << '\n';
  }
  legs.Legs.push_back(std::move(leg));
  return ExitOk;
}

// The legs' frames as one run numbers them: each leg after the first begins
// with the frame the one before ended on, written once.
struct TLegPlan {
  TTiming Timing;
  std::vector<int> FirstOfLeg;  // the number of each leg's frame 0
  int From = 1, To = 1;         // the run's range, counted from 1
  // Both ends belong to the range: 5 to 15 is 11 frames.
  int Count() const { return To - From + 1; }
};

// What PrepareOutput sets up and RenderLegs uses. Run owns it, so that it lasts over all legs and
// goes whichever way the run ends.
struct TRunOutput {
  std::unique_ptr<TDib24> Result;
  std::unique_ptr<TRunVideo> Video;
  TFolderLock Lock;  // the legs write into one folder: it is held for the whole sequence
};

int TRenderCommand::Run() {
  // Must come before ReadLegs, since loading can already send messages to the sink.
  TConsoleSink sink;  // the messages of every phase go to standard error
  TSequenceInputs legs;
  if (const int status = ReadLegs(legs); status != ExitOk) return status;
  // A triangle that turns over folds the picture into itself: worth a word, but the run goes on.
  for (std::size_t i = 0; i < legs.Legs.size(); ++i)
    for (const TTurnover& t : FindTurnovers(*legs.Legs[i].Mesh))
      std::cerr << Name << ": " << Subject(i) << ": " << TurnoverText(t) << '\n';
  TLegPlan plan;
  // The range is checked before PrepareOutput, so a bad one is refused before any folder, video or
  // lock is made.
  if (const int status = PlanFrames(legs, plan); status != ExitOk) return status;
  TRunOutput out;
  if (const int status = PrepareOutput(plan, out); status != ExitOk) return status;
  return RenderLegs(legs, plan, out);
}

// Numbers the frames so that neighbouring legs share one. Legs of 10 and 20 frames start at 0 and
// 9: the count goes from 1 to 10, then to 29, one less than the sum because the shared frame
// counts once.
int TRenderCommand::PlanFrames(const TSequenceInputs& legs, TLegPlan& plan) {
  plan.Timing.Frames = Options.Frames;
  plan.Timing.Shape = Options.ShapeTiming;
  plan.Timing.Colour = Options.ColourTiming;
  int frames = 1;
  for (const TSequenceInputs::TLeg& leg : legs.Legs) {
    plan.FirstOfLeg.push_back(frames - 1);
    frames += plan.Timing.FramesFor(leg.Mesh->FrameCount()) - 1;
  }
  plan.From = Options.From ? Options.From : 1;
  plan.To = Options.To ? Options.To : frames;
  // The option checks keep given values at 1 or more, so the upper end and the order are all that
  // is left to test. With 29 frames, --from 40 alone leaves To at 29 and is refused as running
  // backwards.
  if (plan.From > plan.To || plan.To > frames) {
    std::cerr << Name << ": the frame range " << plan.From << ".." << plan.To << " lies outside 1.." << frames
              << " or runs backwards\n";
    return ExitUsage;
  }
  return ExitOk;
}

// The folder is made before the video is opened, as the video may lie in it. The folder is claimed
// last, once the memory and the video are there.
int TRenderCommand::PrepareOutput(const TLegPlan& plan, TRunOutput& out) {
  if (!Options.OutputDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(Options.OutputDir, ec);
    // This test decides, not the error of the call before it: a folder that already exists passes,
    // a plain file of that name does not.
    if (!std::filesystem::is_directory(Options.OutputDir, ec))
      return Fail(Options.OutputDir, "can't create the output directory");
  }
  // Without nothrow a lack of memory would throw past the message below. IsEmpty catches an object
  // that was made but has no pixels. This one picture is drawn into again and again by all legs.
  out.Result.reset(new (std::nothrow)
                       TDib24(static_cast<std::int16_t>(Options.Width), static_cast<std::int16_t>(Options.Height)));
  if (!out.Result || out.Result->IsEmpty())
    return Fail(std::to_string(Options.Width) + "x" + std::to_string(Options.Height),
                "not enough memory for the output picture");
  // The video is started first: one that can't be written stops the run
  // before anything is rendered.
  if (!Options.Video.empty()) {
    out.Video = std::make_unique<TRunVideo>();
    TRunVideo::TSettings settings;
    settings.Path = Options.Video;
    settings.Width = Options.Width;
    settings.Height = Options.Height;
    settings.Fps = Options.Fps;
    settings.PingPong = Options.PingPong;
    settings.Frames = plan.Count();
    // From counts from 1 and the file numbers from 0, so --from 5 gives 4. It must agree with the
    // numbers RenderLegs gives the files, or the video would read back the wrong ones.
    settings.First = plan.From - 1;
    settings.FramesWritten = !Options.NoFrames;
    settings.FramesDir = Options.OutputDir;
    settings.FrameExtension = Options.FrameFormat;
    if (!out.Video->Open(settings))
      return Fail(Options.Video, std::string(MsgCantWriteVideo) + ": " + out.Video->Error());
  }
  // Without frame files nothing is written under frame names, so the folder isn't claimed.
  if (!Options.NoFrames) {
    TFrameOutput output;
    output.Dir = Options.OutputDir;
    if (const std::string refusal = ClaimOutput(output, out.Lock); !refusal.empty()) {
      std::cerr << Name << ": " << refusal << '\n';
      return ExitFailed;
    }
  }
  return ExitOk;
}

// Draws the legs one after another into the same picture. A frame that can't be written is counted
// and turns the final status into ExitFailed, but by itself doesn't end the loop; Stopped does.
int TRenderCommand::RenderLegs(const TSequenceInputs& legs, const TLegPlan& plan, TRunOutput& out) {
  // The request holds a plain pointer to one of these writers, so they are declared outside the
  // loop and outlive each RenderFrames call.
  TTargaFile targa;
  TPngFile png;
  TBmpFile bmp;
  TBatchHooks hooks;
  TRunVideo* video = out.Video.get();
  // Live's answer goes back to the renderer; false tells it that the video has failed.
  if (video) hooks.FrameDone = [video](const TDib24& frame) { return video->Live(frame); };
  // Descriptor 2 is standard error, the stream the bar is drawn on. When that is sent to a file no
  // bar is drawn.
  TProgressBar progress(std::cerr, !Options.Quiet && TProgressBar::IsTerminal(2));
  int doneBefore = 0;  // frames of the legs before
  const int frameCount = plan.Count();
  // The renderer counts within one leg, so the frames of earlier legs are added and its own total
  // is ignored in favour of the whole run's.
  hooks.Progress = [&](int done, int) { progress.Update(doneBefore + done, frameCount); };
  // The claim made in PrepareOutput covers all legs, so a leg isn't to make one of its own.
  hooks.OutputClaimed = true;
  TBatchResult r;
  for (std::size_t i = 0; i < legs.Legs.size() && !r.Stopped; ++i) {
    const TSequenceInputs::TLeg& leg = legs.Legs[i];
    // Take legs of 10 and 20 frames and the range 5 to 15. Leg 0 spans 0 to 9 and draws 4 to 9,
    // six frames. Leg 1 spans 9 to 28 and draws 10 to 14, five frames. Together that is the 11
    // asked for, with frame 9 drawn once.
    const int first = plan.FirstOfLeg[i];
    const int last = first + plan.Timing.FramesFor(leg.Mesh->FrameCount()) - 1;
    // This leg's part of the range, its frame 0 left to the leg before.
    const int begin = std::max({plan.From - 1, first, i > 0 ? first + 1 : first}), end = std::min(plan.To - 1, last);
    // A leg wholly before or after the range has nothing to draw.
    if (begin > end) continue;
    TRunRequest request = MakeRunRequest(leg.Start, leg.Final, leg.Background, *leg.Mesh, 0, 0, Options.Kind);
    // The renderer takes frames in the leg's own count, and NumberOffset carries the leg's place
    // in the run. In the example above leg 1 is asked for 1 to 5 with an offset of 9, which makes
    // 10 to 14.
    request.From = begin - first;
    request.To = end - first;
    request.NumberOffset = first;
    request.Timing = plan.Timing;
    request.Arithmetic = Options.Arithmetic;
    request.Threads = Options.Threads;
    request.Output.Dir = Options.OutputDir;
    request.Output.Files = !Options.NoFrames;
    request.Output.Extension = Options.FrameFormat;
    // The casts give the choice one pointer type; the writers' own pointer types have no common
    // one by themselves.
    request.Output.Format = Options.FrameFormat == "png"   ? static_cast<TPictureFile*>(&png)
                            : Options.FrameFormat == "bmp" ? static_cast<TPictureFile*>(&bmp)
                                                           : &targa;
    const TBatchResult legResult = RenderFrames(request, *out.Result, hooks);
    if (!legResult.Started) {
      // The bar's line is ended first so that the message starts on a line of its own.
      progress.Finish();
      // The request's fault or no memory: nothing of this leg was drawn.
      return Fail(Subject(i), legResult.Refusal.empty() ? std::string(MsgNoMemoryForRun) : legResult.Refusal);
    }
    r.FramesWritten += legResult.FramesWritten;
    r.FramesFailed += legResult.FramesFailed;
    // Carried into the loop's condition, so that no further leg starts after a stop.
    r.Stopped = legResult.Stopped;
    doneBefore += end - begin + 1;
  }
  progress.Finish();
  // After a stop the video isn't finished, as it lacks frames. An empty error text means the video
  // itself gave no reason, and the stop is put down to memory.
  if (video && (r.Stopped || !video->Finish())) {
    const std::string reason = video->Error().empty() ? "not enough memory" : video->Error();
    // The reason is copied before this line because the video owns its error text, and the pointer
    // video is no longer valid after it.
    out.Video.reset();  // the unfinished file goes
    return Fail(Options.Video, std::string(MsgCantWriteVideo) + ": " + reason);
  }
  return r.FramesFailed ? ExitFailed : ExitOk;
}

}  // namespace quelvane

// File, Export video: the frames of the last run, read back from their
// files, into a video chosen in a save dialog, encoded on a thread of its
// own while the progress dialog answers. Beyond the original.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <functional>
#include <map>
#include <new>
#include <thread>
#include <vector>

#include "app/ExportVideoDialog.h"
#include "app/FrameView.h"
#include "app/MorphFrame.h"
#include "app/ResultWindow.h"
#include "app/StatusLine.h"
#include "qt/platform/UserInterface.h"
#include "render/BackgroundRender.h"
#include "render/BatchRenderer.h"
#include "render/FrameGenerator.h"
#include "video/FrameVideo.h"
#include "video/VideoRun.h"
#include "video/VideoWriter.h"

namespace quelvane {
namespace {

inline constexpr char MsgNoFramesToExport[] = "There are no frames to export: make them with Morph or Warp first";
// How often the progress dialog takes the encoder's count, and so at most
// how long a Cancel waits to be seen (the encoder stops before its next frame).
constexpr int ProgressPollMs = 20;

// The frames a run of the program left in dir, from an earlier session: the
// Targa frames numbered one after another from the lowest there.
std::vector<std::string> FramesOfEarlierRun(const std::string& dir) {
  const QDir folder(dir.empty() ? QStringLiteral(".") : QString::fromStdString(dir));
  std::map<int, std::string> numbered;
  for (const QString& name : folder.entryList({QStringLiteral("*.tga")}, QDir::Files)) {
    bool ok = false;
    const int frame = name.left(name.size() - 4).toInt(&ok);
    if (!ok || frame < 0 || frame > INT16_MAX) continue;
    const std::string path = FrameFileName(static_cast<std::int16_t>(frame), dir);
    if (QFileInfo(QString::fromStdString(path)).fileName() == name) numbered[frame] = path;
  }
  std::vector<std::string> frames;
  for (const auto& [frame, path] : numbered) {
    if (!frames.empty() && frame != numbered.begin()->first + static_cast<int>(frames.size())) break;
    frames.push_back(path);
  }
  return frames;
}

// The request's frames drawn straight into the video at path, over a copy
// of picture as Render From..To draws them, no frame files written: only the
// frames the video shows again (running back, a GIF's second pass) are kept,
// in memory. progress(done, all) false: cancelled.
bool RenderIntoVideo(const TRunRequest& request, const TDib& picture, const std::string& path, int fps, bool pingPong,
                     const std::function<bool(int, int)>& progress, std::string& error, bool& cancelled) {
  TDib24 result(picture.Width(), picture.Height());
  if (result.IsEmpty() || !CopyPixels(picture, result)) {
    error = "not enough memory";
    return false;
  }
  TVideoWriter video;
  if (!video.Open(path, result.Width(), result.Height(), fps)) {
    error = video.Error();
    return false;
  }
  const int count = request.To - request.From + 1;
  TVideoRun run(video, count, pingPong);
  std::map<int, std::unique_ptr<TDib24>> kept;
  int index = 0;
  bool failed = false;
  TBatchHooks hooks;
  hooks.FrameDone = [&](const TDib24& frame) {
    if (run.NeededAfterFirstShowing(index)) {
      auto copy = std::make_unique<TDib24>(frame.Width(), frame.Height());
      if (copy->IsEmpty() || !CopyPixels(frame, *copy)) return !(failed = true);
      kept[index] = std::move(copy);
    }
    ++index;
    if (!run.Give(frame)) return !(failed = true);
    return !(cancelled = !progress(run.Done(), run.Steps()));
  };
  const TBatchResult r = RenderFrames(request, result, hooks);
  if (!r.Started) error = r.Refusal.empty() ? "the frames could not be set up (not enough memory)" : r.Refusal;
  if (!r.Started || cancelled) return false;
  while (!failed && !run.AllGiven()) {
    if (!progress(run.Done(), run.Steps())) {
      cancelled = true;
      return false;
    }
    const auto frame = kept.find(run.NextFrame());
    failed = frame == kept.end() || !run.Give(*frame->second);
  }
  if (failed || !video.Finish()) {
    error = video.Error().empty() ? "not enough memory" : video.Error();
    return false;
  }
  return true;
}

}  // namespace

void TMorphFrame::CmExportVideo() {
  // The frame files are still being written while a run lasts.
  if (IsGenerating()) {
    CommandRefused();
    return;
  }
  std::vector<std::string> frames;
  if (LastRun.From >= 0) {
    for (int f = LastRun.From; f <= LastRun.To; ++f) {
      // A stopped run wrote only its first frames.
      const std::string path = FrameFileName(f, LastRun.Dir);
      if (QFileInfo::exists(QString::fromStdString(path))) frames.push_back(path);
    }
  } else {
    frames = FramesOfEarlierRun(OutputFolder().toStdString());
  }
  TExportVideoDialog options(this, &VideoExport, Mesh->FrameCount());
  // Without frames to take, the project may still be rendered into the video.
  const bool pictures = StartView->Dib && !StartView->Dib->IsEmpty() && FinalView->Dib && !FinalView->Dib->IsEmpty();
  if (frames.empty() && !pictures) {
    TUserInterface::ShowMessage(QString::fromLatin1(MsgNoFramesToExport));
    return;
  }
  if (frames.empty()) VideoExport.Render = true;
  if (options.Execute() != IDOK) return;
  const bool render = VideoExport.Render;
  if (render && !HasPicturesFor(RenderChoice.Kind)) return;
  if (!render && frames.empty()) {
    TUserInterface::ShowMessage(QString::fromLatin1(MsgNoFramesToExport));
    return;
  }
  TRunRequest run = RunRequest(0, 0, RenderChoice.Kind);
  run.Timing.Frames = VideoExport.Frames;
  run.Timing.Shape = VideoExport.Shape;
  run.Timing.Colour = VideoExport.Colour;
  run.To = OutputFrames(run) - 1;
  run.Output.Files = false;
  TFileRequest request;
  request.Owner = this;
  request.FilterName = QStringLiteral("Videos");
  request.Pattern = QStringLiteral("*.mp4 *.webm *.gif");
  request.DefaultExtension = QStringLiteral("mp4");
  request.MustExist = false;
  request.OverwritePrompt = true;
  const auto path = TUserInterface::AskSaveFile(request);
  if (!path) return;

  // The encoder's thread only counts and asks whether to go on; the dialog
  // is kept here.
  std::atomic<int> done{0}, total{static_cast<int>(frames.size())};
  std::atomic<bool> cancel{false}, finished{false};
  TFramesToVideo job;
  job.Frames = frames;
  job.Video = path->toStdString();
  job.Fps = VideoExport.Fps;
  job.PingPong = VideoExport.PingPong;
  job.Progress = [&](int now, int all) {
    total = all;
    done = now;
    return !cancel;
  };
  QProgressDialog progress(QStringLiteral("Writing the video..."), QStringLiteral("Cancel"), 0, total, this);
  progress.setWindowTitle(QStringLiteral("Export video"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.setValue(0);
  std::string error;
  bool cancelled = false, written = false;
  std::thread encoder;
  QEventLoop wait;
  QObject::connect(&progress, &QProgressDialog::canceled, &wait, [&] { cancel = true; });
  // The encoder starts at the first tick, once the dialog is up and answers;
  // a Cancel pressed before that ends the export at once.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
    if (!encoder.joinable()) {
      if (cancel) {
        cancelled = true;
        wait.quit();
        return;
      }
      encoder = std::thread([&] {
        try {
          written = render ? RenderIntoVideo(run, *ResultView->Dib, job.Video, job.Fps, job.PingPong, job.Progress,
                                             error, cancelled)
                           : WriteFramesToVideo(job, error, cancelled);
        } catch (const std::bad_alloc&) {
          error = "not enough memory";
        }
        finished = true;
      });
    }
    if (finished) {
      wait.quit();
      return;
    }
    progress.setMaximum(total);
    progress.setValue(std::min(done.load(), total.load()));
  });
  poll.start(ProgressPollMs);
  wait.exec();
  if (encoder.joinable()) encoder.join();
  progress.hide();
  if (written) {
    Status->ShowProgress(tr("Video written to %1").arg(QDir::toNativeSeparators(*path)));
  } else if (!cancelled) {
    TUserInterface::ShowMessage(QString::fromLatin1(MsgCantWriteVideo) + "\n" + QString::fromStdString(error));
  }
}

}  // namespace quelvane

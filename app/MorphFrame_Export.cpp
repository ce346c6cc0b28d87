// File, Export video: the frames of the last run, read back from their
// files, into a video chosen in a save dialog. Beyond the original.
#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>

#include <vector>

#include "app/MorphFrame.h"
#include "app/ResultWindow.h"
#include "qt/platform/UserInterface.h"
#include "render/FrameGenerator.h"
#include "video/FrameVideo.h"
#include "video/VideoWriter.h"

namespace quelvane {

inline constexpr char MsgNoFramesToExport[] = "There are no frames to export: make them with Morph or Warp first";

void TMorphFrame::CmExportVideo() {
  // The frame files are still being written while a run lasts.
  if (IsGenerating()) {
    CommandRefused();
    return;
  }
  std::vector<std::string> frames;
  if (LastRun.From >= 0)
    for (std::int16_t f = LastRun.From; f <= LastRun.To; ++f) {
      // A stopped run wrote only its first frames.
      const std::string path = FrameFileName(f, LastRun.Dir);
      if (QFileInfo::exists(QString::fromStdString(path))) frames.push_back(path);
    }
  if (frames.empty()) {
    TUserInterface::ShowMessage(QString::fromLatin1(MsgNoFramesToExport));
    return;
  }
  TFileRequest request;
  request.Owner = this;
  request.FilterName = QStringLiteral("Videos");
  request.Pattern = QStringLiteral("*.mp4 *.webm *.gif");
  request.DefaultExtension = QStringLiteral("mp4");
  request.MustExist = false;
  request.OverwritePrompt = true;
  const auto path = TUserInterface::AskSaveFile(request);
  if (!path) return;

  QProgressDialog progress(QStringLiteral("Writing the video..."), QStringLiteral("Cancel"), 0,
                           static_cast<int>(frames.size()), this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  TFramesToVideo job;
  job.Frames = frames;
  job.Video = path->toStdString();
  job.Progress = [&](int done, int) {
    progress.setValue(done);
    QApplication::processEvents();  // paints the dialog and takes the Cancel press
    return !progress.wasCanceled();
  };
  std::string error;
  bool cancelled = false;
  // Said in full: the writer's reason follows the message.
  if (!WriteFramesToVideo(job, error, cancelled) && !cancelled)
    TUserInterface::ShowMessage(QString::fromLatin1(MsgCantWriteVideo) +
                                (error.empty() ? QString() : QStringLiteral(": ") + QString::fromStdString(error)));
}

}  // namespace quelvane

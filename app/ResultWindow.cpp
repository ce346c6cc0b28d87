#include "app/ResultWindow.h"

#include <QMetaObject>

#include <new>

#include "platform/Units.h"
#include "qt/platform/UserInterface.h"
#include "render/FrameSteps.h"

namespace quelvane {

TResultWindow::TResultWindow(TViewHost& frame, const char* name, QWidget* parent)
    : TAnimWindow(frame, name, parent), MainFrame(frame) {
  ZoomWidth = DEFAULT_OUTPUT_WIDTH;
  ZoomHeight = DEFAULT_OUTPUT_HEIGHT;
  Dib = std::make_unique<TDib24>(DEFAULT_OUTPUT_WIDTH, DEFAULT_OUTPUT_HEIGHT);
  Responses.Add(WM_TIMER, [this](WPARAM, LPARAM) {
    Generator.WMTimer();
    MainFrame.GenerationProgressed();
    return LPARAM{0};
  });
}

TResultWindow::~TResultWindow() {
  // The frame's count goes with it; the run ends quietly.
  blockSignals(true);
  StopGenerating();
}

bool TResultWindow::StartGenerating(const TDib* start, const TDib* final, const TDib* background, TMorphMesh& mesh,
                                    std::int16_t from, std::int16_t to, std::int16_t kind) {
  return StartGenerating(MakeRunRequest(start, final, background, mesh, from, to, kind));
}

bool TResultWindow::StartGenerating(const TRunRequest& request) {
  if (Render) return false;
  // Memory running out part way leaves no half-started run behind.
  try {
    if (!Generator.StartGenerating(request)) return false;
  } catch (const std::bad_alloc&) {
    Generator.StopGenerating();
    SayNoMemoryForRun();
    return false;
  }
  MainFrame.GenerationProgressed();
  return true;
}

bool TResultWindow::StartRendering(const TRunRequest& request) {
  if (!Startable(request) || Render || Generator.Running() || !Dib) return false;
  // Memory running out before the run's thread has begun starts nothing.
  std::unique_ptr<TBackgroundRender> run;
  const unsigned serial = RenderSerial + 1;
  try {
    run = std::make_unique<TBackgroundRender>();
    // Both are called on the run's thread: the window's own step is queued
    // to it, and dropped when another run has begun meanwhile.
    auto queued = [this, serial](void (TResultWindow::*step)()) {
      return [this, serial, step] {
        QMetaObject::invokeMethod(
            this,
            [this, serial, step] {
              if (serial == RenderSerial) (this->*step)();
            },
            Qt::QueuedConnection);
      };
    };
    run->FrameReady = queued(&TResultWindow::ShowRenderedFrame);
    run->Finished = queued(&TResultWindow::FinishRendering);
  } catch (const std::bad_alloc&) {
    SayNoMemoryForRun();
    return false;
  }
  // The busy state first: nothing the run reads may change from here on.
  ChangeBusy(+1);
  RenderSerial = serial;
  // Frames that can't be written are told once, at the end, not a box each.
  RenderFailures.Clear();
  bool started = false;
  try {
    TRunRequest gathering = request;
    gathering.Output.Failures = &RenderFailures;
    started = run->Start(std::move(gathering), *Dib);
  } catch (const std::bad_alloc&) {  // in copying the request for the run
    SayNoMemoryForRun();
  }
  if (!started) {
    ChangeBusy(-1);
    return false;
  }
  Render = std::move(run);
  RenderFrom = request.From;
  RenderTo = request.To;
  ShowRunFrame(request.Kind, request.From);
  return true;
}

void TResultWindow::ShowRenderedFrame() {
  if (!Render) return;
  int frame = 0;
  if (!Render->TakeFrame(*Dib, frame)) return;
  ShowRunFrame(Mode, frame);
  Invalidate();
  emit RenderProgress(frame - RenderFrom + 1, RenderTo - RenderFrom + 1);
}

void TResultWindow::FinishRendering() {
  if (!Render) return;
  Render->Wait();
  // The picture ends as the timer's run leaves it: the last frame drawn.
  CopyPixels(Render->Picture(), *Dib);
  TRunSummary summary;
  summary.Rendered = true;
  summary.Written = Render->Outcome().FramesWritten;
  summary.Failed = Render->Outcome().FramesFailed;
  if (!Render->Outcome().Started) summary.Refusal = QString::fromStdString(Render->Outcome().Refusal);
  if (RenderFailures.Count() > 0) {
    summary.FailureMessage = RenderFailures.Message();
    summary.FirstFailure = RenderFailures.FirstReason();
  }
  const int last = Render->LastFrame();
  summary.Stopped = last < RenderTo;
  Render.reset();
  ShowRunFrame(MODE_IDLE, last >= 0 ? last : RenderFrom);
  Invalidate();
  ChangeBusy(-1);
  emit RunEnded(summary);
}

void TResultWindow::StopGenerating() {
  if (Render) {
    Render->Stop();
    FinishRendering();
    return;
  }
  Generator.StopGenerating();
}

void TResultWindow::ShowPreview(const TDib24& picture, std::int16_t frame) {
  if (!Preview || Preview->Width() != picture.Width() || Preview->Height() != picture.Height()) {
    Preview.reset();
    Preview.reset(new (std::nothrow) TDib24(picture.Width(), picture.Height()));
    if (!Preview || Preview->IsEmpty()) {
      Preview.reset();
      HidePreview();
      return;
    }
  }
  CopyPixels(picture, *Preview);
  Previewing = true;
  // The window's mode and frame stay the runs': idle, and the frame made last.
  SetCaption(QStringLiteral("Preview:%1").arg(frame + 1));
  Invalidate();
}

void TResultWindow::HidePreview() {
  if (!Previewing) return;
  Previewing = false;
  TAnimWindow::UpdateCaption();
  Invalidate();
}

TDib* TResultWindow::ShownPicture() { return Previewing && Preview ? Preview.get() : Dib.get(); }

void TResultWindow::AdoptPicture(std::unique_ptr<TDib> picture) {
  if (!dynamic_cast<TDib24*>(picture.get())) {
    auto converted = std::make_unique<TDib24>(picture->Width(), picture->Height());
    if (converted->IsEmpty()) {
      TUserInterface::ShowMessage(QStringLiteral("Couldn't create a bitmap from the file"));
      return;
    }
    converted->CopyResampled(*picture);
    picture = std::move(converted);
  }
  // The picture opened is what the user wants to see, until the next edit.
  HidePreview();
  SetDib(std::move(picture));
}

void TResultWindow::ShowRunFrame(std::int16_t mode, int frame) {
  Mode = mode;
  Frame = frame;
  TAnimWindow::UpdateCaption();
}

void TResultWindow::ChangeBusy(int delta) {
  if (delta > 0) MainFrame.GeneratingRaised();
  if (delta < 0) MainFrame.GeneratingLowered();
}

void TResultWindow::ChangeGenerating(int delta) {
  ChangeBusy(delta);
  if (delta >= 0) return;
  TRunSummary summary;
  summary.Written = Generator.FramesWritten();
  summary.Failed = Generator.FramesFailed();
  summary.Stopped = Generator.Stopped();
  emit RunEnded(summary);
}

}  // namespace quelvane

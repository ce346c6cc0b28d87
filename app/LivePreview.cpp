#include "app/LivePreview.h"

#include <QMetaObject>

#include <algorithm>
#include <new>

#include "app/FrameView.h"
#include "app/MorphFrame.h"
#include "app/ResultWindow.h"
#include "resources/CommandIds.h"

namespace quelvane {

TLivePreview::TLivePreview(TMorphFrame& frame) : MainFrame(frame), Kind_(MODE_MORPH) {
  Start.Window = frame.StartView;
  Final.Window = frame.FinalView;
  Background.Window = frame.BackgroundView;
  for (TPictureCopy* copy : {&Start, &Final, &Background})
    connect(copy->Window, &TPictureWindow::PictureChanged, this, [this, copy] {
      copy->Stale = true;
      copy->Picture.reset();
      Changed();
    });
  PlayTimer.setInterval(PREVIEW_PLAY_INTERVAL_MS);
  connect(&PlayTimer, &QTimer::timeout, this, &TLivePreview::PlayStep);
  MakeRenderer({});
}

TLivePreview::~TLivePreview() { Renderer_.reset(); }

void TLivePreview::MakeRenderer(TPreviewRenderer::TDraw draw) {
  Renderer_.reset();  // the old one's thread ends first
  Renderer_ = std::make_unique<TPreviewRenderer>(std::move(draw));
  // On the renderer's thread: the picture is taken on the window's.
  Renderer_->Ready = [this] { QMetaObject::invokeMethod(this, &TLivePreview::Arrived, Qt::QueuedConnection); };
}

void TLivePreview::UseDrawing(TPreviewRenderer::TDraw draw) { MakeRenderer(std::move(draw)); }

void TLivePreview::SetOn(bool on) {
  if (on == On) return;
  On = on;
  if (on) {
    Changed();
  } else {
    Stop();
  }
}

void TLivePreview::SetKind(std::int16_t kind) {
  if (kind == Kind_) return;
  Kind_ = kind;
  Changed();
}

void TLivePreview::Changed() {
  StopPlaying();
  Schedule();
}

void TLivePreview::Follow(std::int16_t f) {
  if (IsPlaying()) {
    PlayReturn = f;  // where playing ends
    return;
  }
  if (f == Frame_ && MainFrame.ResultView->PreviewShown()) return;
  Frame_ = f;
  Schedule();
}

// Many changes in one step of the event loop (a drag step, Interpolate, a
// project opened) make one request, sent once they are all made.
void TLivePreview::Schedule() {
  if (!On || Due || MainFrame.IsGenerating()) return;
  // Without memory for the notice the preview misses this change, not more.
  try {
    QMetaObject::invokeMethod(this, &TLivePreview::SendDue, Qt::QueuedConnection);
    Due = true;
  } catch (const std::bad_alloc&) {
    Due = false;
  }
}

std::shared_ptr<const TDib> TLivePreview::PictureOf(TPictureCopy& copy) {
  if (copy.Stale) {
    const TDib* picture = copy.Window->Dib.get();
    copy.Picture = picture && !picture->IsEmpty() ? SharedCopy(*picture) : nullptr;
    copy.Stale = false;
  }
  return copy.Picture;
}

void TLivePreview::SendDue() {
  if (!Due) return;  // stopped meanwhile
  Due = false;
  Send();
}

void TLivePreview::Send() {
  // Without memory for the copies the window keeps what it shows.
  try {
    SendRequest();
  } catch (const std::bad_alloc&) {
    // nothing sent
  }
}

void TLivePreview::SendRequest() {
  TResultWindow& result = *MainFrame.ResultView;
  if ((!On && !IsPlaying()) || MainFrame.IsGenerating() || !MainFrame.Mesh || !result.Dib || result.Dib->IsEmpty())
    return;
  TPreviewRequest r;
  r.Start = PictureOf(Start);
  r.Final = PictureOf(Final);
  if (!r.Start || !r.Final) {
    // Nothing to morph: the window shows its own picture.
    result.HidePreview();
    return;
  }
  r.Background = PictureOf(Background);
  r.Project = MainFrame.Mesh->Serialize();
  const std::int16_t last = static_cast<std::int16_t>(MainFrame.Mesh->FrameCount() - 1);
  const std::int16_t frame = IsPlaying() ? PlayFrame : std::clamp<std::int16_t>(Frame_, 0, last);
  // The frame as a run of it would be made, drawn from the copies.
  r.Run = MainFrame.RunRequest(frame, frame, Kind_);
  r.Run.Output.Files = false;
  r.Run.Threads = 0;  // every core
  r.Width = result.Dib->Width();
  r.Height = result.Dib->Height();
  if (const std::uint64_t serial = Renderer_->Request(std::move(r))) Sent = serial;
}

void TLivePreview::Arrived() {
  std::uint64_t serial = 0;
  std::int16_t frame = 0;
  if (!Renderer_->Take(Incoming, &serial, &frame)) return;
  // A picture drawn before a run began, or before the preview was turned
  // off, is not shown.
  if ((!On && !IsPlaying()) || MainFrame.IsGenerating()) return;
  MainFrame.ResultView->ShowPreview(*Incoming, frame);
  Shown = serial;
  emit PictureShown(serial);
}

void TLivePreview::Stop() {
  StopPlaying();
  Due = false;  // a Send queued finds nothing to do
  Renderer_->Cancel();
  MainFrame.ResultView->HidePreview();
}

void TLivePreview::Play() {
  if (MainFrame.IsGenerating() || !MainFrame.Mesh) return;
  if (!IsPlaying()) PlayReturn = Frame_;
  PlayFrame = 0;
  PlayTimer.start();
  Send();
}

void TLivePreview::PlayStep() {
  if (MainFrame.IsGenerating() || !MainFrame.Mesh) {
    StopPlaying();
    return;
  }
  if (PlayFrame >= MainFrame.Mesh->FrameCount() - 1) {
    StopPlaying();
    return;
  }
  ++PlayFrame;
  Send();
}

void TLivePreview::StopPlaying() {
  if (!IsPlaying()) return;
  PlayTimer.stop();
  Frame_ = PlayReturn;
  // Back to the frame followed, or to the Result picture when the preview is off.
  if (On) {
    Schedule();
  } else {
    MainFrame.ResultView->HidePreview();
  }
}

}  // namespace quelvane

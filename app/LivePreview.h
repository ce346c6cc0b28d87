// The live preview in the Result window (beyond the original program): while
// it is on and no run is going, the window shows the frame the user last
// edited or moved to, drawn by the batch renderer on a thread of its own
// from the project, the pictures and the output resolution as they are,
// again after every change. An edit never waits for a picture: requests
// made while one is drawn are coalesced into the newest.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>

#include "render/PreviewRenderer.h"

namespace quelvane {

class TMorphFrame;
class TPictureWindow;

class TLivePreview : public QObject {
  Q_OBJECT

 public:
  explicit TLivePreview(TMorphFrame& frame);
  // Waits for a frame being drawn.
  ~TLivePreview() override;

  bool IsOn() const { return On; }
  void SetOn(bool on);
  // MODE_MORPH or MODE_WARP.
  std::int16_t Kind() const { return Kind_; }
  void SetKind(std::int16_t kind);

  // What the preview is drawn from changed: the project, a picture, the
  // output resolution. Ends Play preview.
  void Changed();
  // The user edited a view at frame f or moved to a view showing it.
  void Follow(std::int16_t f);
  // The frame shown, or to be shown, counted from 0.
  std::int16_t Frame() const { return Frame_; }
  // A run begins: nothing is drawn until the next edit after it, and the
  // Result window shows the run.
  void Stop();

  // Every frame of the project in turn at 10 a second, drawn as they come;
  // then the frame followed before. Refused while a run goes.
  void Play();
  void StopPlaying();
  bool IsPlaying() const { return PlayTimer.isActive(); }

  // The drawing, for tests: another in place of the batch renderer's.
  void UseDrawing(TPreviewRenderer::TDraw draw);
  const TPreviewRenderer& Renderer() const { return *Renderer_; }
  // The serial of the last request sent, and of the picture shown last.
  std::uint64_t LastSent() const { return Sent; }
  std::uint64_t LastShown() const { return Shown; }
  // A request waits to be sent once this turn of the event loop is done.
  bool RequestDue() const { return Due; }

 signals:
  // The Result window shows the picture of request serial.
  void PictureShown(std::uint64_t serial);

 private:
  struct TPictureCopy {
    const TPictureWindow* Window = nullptr;
    std::shared_ptr<const TDib> Picture;
    bool Stale = true;
  };
  void MakeRenderer(TPreviewRenderer::TDraw draw);
  void Schedule();
  void SendDue();
  void Send();
  void SendRequest();
  void Arrived();
  void PlayStep();
  std::shared_ptr<const TDib> PictureOf(TPictureCopy& copy);

  TMorphFrame& MainFrame;
  std::unique_ptr<TPreviewRenderer> Renderer_;
  std::unique_ptr<TDib24> Incoming;  // handed to and from the renderer, never painted
  bool On = true;
  std::int16_t Kind_;
  std::int16_t Frame_ = 0;
  bool Due = false;  // a request is to be sent once the changes of this step are made
  TPictureCopy Start, Final, Background;
  QTimer PlayTimer;
  std::int16_t PlayFrame = 0;
  std::int16_t PlayReturn = 0;  // the frame followed when playing began
  std::uint64_t Sent = 0, Shown = 0;
};

}  // namespace quelvane

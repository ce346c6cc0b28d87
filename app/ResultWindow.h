// The Result window: generates the frames into its picture on its timer, or
// renders them at once on every core and shows each as it is done.
#pragma once

#include <QString>

#include <memory>
#include <string>

#include "app/AnimWindow.h"
#include "app/ViewHost.h"
#include "render/BackgroundRender.h"
#include "render/FrameGenerator.h"

namespace quelvane {

// What a run left behind, for the frame's status bar.
struct TRunSummary {
  bool Rendered = false;  // the run on every core; otherwise the one on the timer
  bool Stopped = false;   // ended by Stop before its last frame
  int Written = 0;        // frame files written
  int Failed = 0;         // frame files that could not be written
  // A rendered run's failures, told once: the message the first gave ("Can't
  // write Targa file") and why it failed, naming its file.
  std::string FailureMessage, FirstFailure;
  QString Refusal;  // why a rendered run drew nothing, when its drawing could not begin
};

class TResultWindow : public TAnimWindow, public TGeneratorHost {
  Q_OBJECT

 public:
  TResultWindow(TViewHost& frame, const char* name, QWidget* parent = nullptr);
  ~TResultWindow() override;

  // Starts the request's run on the window's timer, into the Result picture.
  bool StartGenerating(const TRunRequest& request);
  bool StartGenerating(const TDib* start, const TDib* final, const TDib* background, TMorphMesh& mesh,
                       std::int16_t from, std::int16_t to, std::int16_t kind);
  // The same frames and files as StartGenerating from the Result picture as
  // it is, drawn on other threads at once; the window shows each frame as it
  // is done. Refused as StartGenerating is.
  bool StartRendering(const TRunRequest& request);
  // Ends either kind of run before it returns: the timer's at once, a
  // rendered run after the frame being drawn.
  void StopGenerating();
  bool Rendering() const { return Render != nullptr; }

  const TFrameGenerator& Generation() const { return Generator; }

  // The live preview (beyond the original): a picture of its own shown in
  // place of the Result picture, which stays the runs' canvas, captioned
  // "Preview:n" with its frame counted from 1.
  void ShowPreview(const TDib24& picture, std::int16_t frame);
  // Back to the Result picture and its caption; the preview picture is kept.
  void HidePreview();
  bool PreviewShown() const { return Previewing; }
  const TDib24* PreviewPicture() const { return Preview.get(); }
  TDib* ShownPicture() override;

  // TGeneratorHost
  TDib* ResultPicture() override { return Dib.get(); }
  void SetTimer(int id, int milliseconds) override { Timers.Set(id, milliseconds); }
  void KillTimer(int id) override { Timers.Kill(id); }
  void UpdateCaption(std::int16_t mode, std::int16_t frame) override { ShowRunFrame(mode, frame); }
  void InvalidateMeshRect(const TRect16& rect) override { TAnimWindow::InvalidateMeshRect(rect); }
  void InvalidateAll() override { Invalidate(); }
  void ChangeGenerating(int delta) override;

 signals:
  // A rendered run showed its frame done of total.
  void RenderProgress(int done, int total);
  void RunEnded(const quelvane::TRunSummary& summary);

 protected:
  // The frames are drawn into this picture: a file's picture becomes a 24-bit
  // one of its size, and the output resolution with it.
  void AdoptPicture(std::unique_ptr<TDib> picture) override;

 private:
  void ChangeBusy(int delta);
  // The caption for mode at a frame of either kind of run.
  void ShowRunFrame(std::int16_t mode, int frame);
  void ShowRenderedFrame();
  void FinishRendering();

  TViewHost& MainFrame;
  std::unique_ptr<TDib24> Preview;
  bool Previewing = false;
  TFrameGenerator Generator{*this};
  std::unique_ptr<TBackgroundRender> Render;
  TWriteFailures RenderFailures;  // the rendered run's, told at its end
  unsigned RenderSerial = 0;      // which run a queued notice belongs to
  int RenderFrom = 0, RenderTo = 0;
};

}  // namespace quelvane

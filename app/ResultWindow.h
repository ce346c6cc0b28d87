// The Result window: generates the frames into its picture on its timer.
#pragma once

#include "app/AnimWindow.h"
#include "app/ViewHost.h"
#include "render/FrameGenerator.h"

namespace quelvane {

class TResultWindow : public TAnimWindow, public TGeneratorHost {
  Q_OBJECT

 public:
  TResultWindow(TViewHost& frame, const char* name, QWidget* parent = nullptr);
  ~TResultWindow() override;

  bool StartGenerating(const TDib* start, const TDib* final, const TDib* background, TMorphMesh& mesh,
                       std::int16_t from, std::int16_t to, std::int16_t kind);
  void StopGenerating() { Generator.StopGenerating(); }
  const TFrameGenerator& Generation() const { return Generator; }
  // Where the frames are written; empty for the current directory.
  const std::string& FrameDir() const { return Generator.OutputDir; }

  // TGeneratorHost
  TDib* ResultPicture() override { return Dib.get(); }
  void SetTimer(int id, int milliseconds) override { Timers.Set(id, milliseconds); }
  void KillTimer(int id) override { Timers.Kill(id); }
  void UpdateCaption(std::int16_t mode, std::int16_t frame) override;
  void InvalidateMeshRect(const TRect16& rect) override { TAnimWindow::InvalidateMeshRect(rect); }
  void InvalidateAll() override { Invalidate(); }
  void ChangeGenerating(int delta) override;

 protected:
  // The frames are drawn into this picture: a file's picture becomes a 24-bit
  // one of its size, and the output resolution with it.
  void AdoptPicture(std::unique_ptr<TDib> picture) override;

 private:
  TViewHost& MainFrame;
  TFrameGenerator Generator{*this};
};

}  // namespace quelvane

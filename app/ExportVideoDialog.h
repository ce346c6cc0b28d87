// File, Export video's choices: the rate and whether the video runs back
// again. Beyond the original.
#pragma once

#include <memory>

#include "qt/platform/Dialog.h"
#include "render/Timing.h"

class Ui_ExportVideo;

namespace quelvane {

constexpr int ID_VIDEOFPS = 204;
constexpr int ID_PINGPONG = 205;
constexpr int ID_VIDEORENDER = 206;
constexpr int ID_VIDEOFRAMES = 207;
constexpr int ID_VIDEOSHAPE = 208;
constexpr int ID_VIDEOCOLOUR = 209;

struct TVideoExportChoice {
  int Fps = 10;
  bool PingPong = false;
  // Render the project straight into the video, no frame files, instead of
  // taking the last run's frames: its output frames (0: the project's own)
  // and timings.
  bool Render = false;
  int Frames = 0;
  TTimingCurve Shape;
  TTimingCurve Colour;
};

// Stores the choice when Ok is pressed; a rate that is no number of 1 to
// 240 keeps the dialog open.
class TExportVideoDialog : public TDialog {
  Q_OBJECT

 public:
  // projectFrames: the project's N, always a valid amount of frames.
  TExportVideoDialog(QWidget* parent, TVideoExportChoice* choice, int projectFrames = 30);
  ~TExportVideoDialog() override;

 protected:
  void SetupWindow() override;
  bool CanClose() override;

 private:
  TVideoExportChoice* Choice;
  int ProjectFrames;
  std::unique_ptr<Ui_ExportVideo> Ui;
};

}  // namespace quelvane

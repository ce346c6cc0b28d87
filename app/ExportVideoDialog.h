// File, Export video's choices: the rate and whether the video runs back
// again. Beyond the original.
#pragma once

#include <memory>

#include "qt/platform/Dialog.h"

class Ui_ExportVideo;

namespace quelvane {

constexpr int ID_VIDEOFPS = 204;
constexpr int ID_PINGPONG = 205;

struct TVideoExportChoice {
  int Fps = 10;
  bool PingPong = false;
};

// Stores the choice when Ok is pressed; a rate that is no number of 1 to
// 240 keeps the dialog open.
class TExportVideoDialog : public TDialog {
  Q_OBJECT

 public:
  TExportVideoDialog(QWidget* parent, TVideoExportChoice* choice);
  ~TExportVideoDialog() override;

 protected:
  void SetupWindow() override;
  bool CanClose() override;

 private:
  TVideoExportChoice* Choice;
  std::unique_ptr<Ui_ExportVideo> Ui;
};

}  // namespace quelvane

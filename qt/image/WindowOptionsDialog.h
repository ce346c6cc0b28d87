// The "Window_Options" dialog: the zoom resolution, stretching to the window
// and the prestretched bitmap of a picture window.
#pragma once

#include <cstdint>
#include <memory>

#include "qt/platform/Dialog.h"

class Ui_Window_Options;

namespace quelvane {

constexpr int ID_ZOOMX = 24;
constexpr int ID_ZOOMY = 25;
constexpr int ID_NORMALRES = 26;
constexpr int ID_STRETCH = 27;
constexpr int ID_PRESTRETCH = 28;

struct TWindowOptions {
  std::int16_t ZoomWidth = 0;
  std::int16_t ZoomHeight = 0;
  std::int16_t PictureWidth = 0;
  std::int16_t PictureHeight = 0;
  std::int16_t StretchToWindow = 0;
  std::int16_t UsePrestretched = 0;
};

class TWindowOptionsDialog : public TDialog {
  Q_OBJECT

 public:
  // Edits *options in place when Ok is pressed.
  TWindowOptionsDialog(QWidget* parent, TWindowOptions* options);
  ~TWindowOptionsDialog() override;

  void SetNormalResolution();

 protected:
  void SetupWindow() override;
  bool CanClose() override;
  void Command(int id) override;

 private:
  void ShowZoom();

  TWindowOptions* Options;
  std::unique_ptr<Ui_Window_Options> Ui;
};

}  // namespace quelvane

// The Start, Final and Background views: a picture with the project's mesh
// drawn over it at the view's frame.
#pragma once

#include "app/AnimWindow.h"

namespace quelvane {

class TMorphFrame;

class TFrameView : public TAnimWindow {
  Q_OBJECT

 public:
  TFrameView(TMorphFrame& frame, const char* name, QWidget* parent = nullptr);
  std::int16_t GetFrame() const { return Frame; }

 protected:
  void PaintOver(QPainter& painter) override;

 private:
  TMorphFrame& MainFrame;
};

}  // namespace quelvane

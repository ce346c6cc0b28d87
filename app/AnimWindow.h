// A picture window that knows which frame it shows and what it is doing,
// and says both in its caption.
#pragma once

#include <cstdint>

#include "app/ProjectFile.h"
#include "platform/Rect.h"
#include "qt/image/PictureWindow.h"
#include "render/Modes.h"
#include "resources/CommandIds.h"

namespace quelvane {

class TAnimWindow : public TPictureWindow {
  Q_OBJECT

 public:
  TAnimWindow(TPictureHost& host, const char* name, QWidget* parent = nullptr);

  std::int16_t Mode = MODE_IDLE;
  // The frame shown; a rendered run's output frames may go past 16 bits.
  int Frame = 0;

  void SetFrame(std::int16_t f);
  void UpdateCaption();
  // Repaints the window under rect (mesh units), grown by the point size.
  virtual void InvalidateMeshRect(const TRect16& rect);
  // The window rectangle InvalidateMeshRect repaints, in client pixels.
  TRect16 MeshRectToWindow(const TRect16& rect) const;
  // None of these windows closes on its own.
  bool CanClose() override { return false; }
  // A project dropped on the window is the frame's to open.
  bool TakesDroppedFile(const QString& path) const override { return !IsProjectFile(path); }

 signals:
  // SetFrame showed a frame.
  void FrameChanged();
};

}  // namespace quelvane

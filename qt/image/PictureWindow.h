// The MDI child that shows one picture at a display size that follows the
// client area or is chosen by the user, scrolling when it is larger than the
// window; it opens bitmap files into itself and edits its window options.
#pragma once

#include <QAbstractScrollArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

#include "image/Dib.h"
#include "qt/platform/Timers.h"
#include "qt/platform/WindowMessage.h"

namespace quelvane {

// What a picture window needs of the main frame.
class TPictureHost {
 public:
  virtual ~TPictureHost() = default;
  // A frame generation is running: the pictures bound to it must stay.
  virtual bool IsGenerating() const = 0;
  virtual QWidget* FrameWindow() = 0;
  // A command was refused by the busy state; the host may say why, quietly.
  virtual void CommandRefused() = 0;
};

class TPictureWindow : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int LineStep = 8;
  // Guards WMSize against the resizes its own scroll-bar changes cause.
  static std::int16_t SizingInProgress;

  // name must outlive the window.
  TPictureWindow(TPictureHost& host, const char* name, QWidget* parent = nullptr);
  ~TPictureWindow() override;

  const char* Name;
  std::int16_t StretchToWindow = 1;
  std::int16_t ZoomWidth = 100;
  std::int16_t ZoomHeight = 100;
  std::unique_ptr<TDib> Dib;

  // The MDI child frame around this window; set when it is added.
  void AttachTo(QMdiSubWindow* frame);
  QMdiSubWindow* SubWindow() const { return Frame; }
  void SetCaption(const QString& caption);
  QString Caption() const;

  void SetDib(std::unique_ptr<TDib> dib);
  // The picture painted: Dib unless the window shows another in its place.
  virtual TDib* ShownPicture() { return Dib.get(); }
  void SetZoom(std::int16_t width, std::int16_t height);
  void UpdateScrollRange();
  // Reads a picture file into the window; false when it was refused, and then
  // refusal, if given, holds the message the user was shown.
  bool LoadPicture(const QString& path, std::string* refusal = nullptr);
  void CmOpenPicture();
  void CmWindowOptions();

  // Scroll offsets in pixels.
  int XPos() const;
  int YPos() const;
  void ScrollTo(int x, int y);
  // The client size the window would have without scroll bars.
  QSize FullClientSize() const;
  bool IsIconic() const;

  // A menu command offered to this window; false when it has no response.
  virtual bool Command(int id);
  // A window message by number; false when it has no response.
  bool Dispatch(unsigned message, WPARAM wParam, LPARAM lParam, LPARAM* result = nullptr);
  // Called by the frame when the MDI child becomes active (1) or inactive (0).
  virtual void Activate(bool active);
  // Asked before the window closes on its own; false keeps it open.
  virtual bool CanClose() { return true; }
  // Whether a file dropped on the window is opened into it as a picture;
  // a file refused here is left to the windows around it.
  virtual bool TakesDroppedFile(const QString& path) const {
    (void)path;
    return true;
  }

  LPARAM WMQueryNewPalette();
  LPARAM WMPaletteChanged(WPARAM changedBy);

  void Invalidate() { viewport()->update(); }
  void InvalidateRect(const QRect& clientRect) { viewport()->update(clientRect); }

 signals:
  // SetDib gave the window another picture (or none).
  void PictureChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  // A picture file dropped on the window opens as Open Picture would open it,
  // and is refused when Open Picture would be.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Takes a picture read from a file; the window shows it as it is.
  virtual void AdoptPicture(std::unique_ptr<TDib> picture) { SetDib(std::move(picture)); }
  // Paints over the picture, in display coordinates.
  virtual void PaintOver(QPainter& painter) { (void)painter; }
  // WM_SIZE, minimised or not.
  void WMSize(bool minimized);
  void ApplySizeLimits();

  TPictureHost& Host;
  TResponseTable Responses;
  TTimerSet Timers{this};

 private:
  QString PictureDropped(const QDropEvent* event) const;

  QPointer<QMdiSubWindow> Frame;
  QString CaptionText;
};

}  // namespace quelvane

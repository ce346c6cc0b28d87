/*
 * Shows one picture in an MDI child, stretched or scrolled, and takes new ones from a file dialog
 * or a drop. Both routes end in LoadPicture, which passes what it read to AdoptPicture and so,
 * unless overridden, to SetDib. ZoomWidth and ZoomHeight are the shared state: painting and the
 * size limits read them, and while stretching UpdateScrollRange overwrites them with the client
 * size. LoadPicture and SetDib don't ask the host whether a run is going on; the code that calls
 * them has to.
 */
#include "qt/image/PictureWindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <new>

#include "image/BmpFile.h"
#include "imageio/PictureReader.h"
#include "platform/MessageSink.h"
#include "platform/RegularFile.h"
#include "qt/image/QtDisplaySurface.h"
#include "qt/image/WindowOptionsDialog.h"
#include "qt/platform/FileDrop.h"
#include "qt/platform/UserInterface.h"
#include "resources/CommandIds.h"

namespace quelvane {

std::int16_t TPictureWindow::SizingInProgress = 0;

TPictureWindow::TPictureWindow(TPictureHost& host, const char* name, QWidget* parent)
    : QAbstractScrollArea(parent), Name(name), Host(host) {
  setWindowTitle(QString::fromLatin1(name));
  CaptionText = windowTitle();
  setWindowIcon(QIcon(QStringLiteral(":/Tuvo.png")));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  horizontalScrollBar()->setSingleStep(LineStep);
  verticalScrollBar()->setSingleStep(LineStep);
  horizontalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setRange(0, 0);
  // Qt then fills the background before paintEvent, which draws nothing when there is no picture
  // and doesn't cover the area beyond a small one.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  Responses.Add(WM_QUERYNEWPALETTE, [this](WPARAM, LPARAM) { return WMQueryNewPalette(); });
  Responses.Add(WM_PALETTECHANGED, [this](WPARAM w, LPARAM) { return WMPaletteChanged(w); });
}

TPictureWindow::~TPictureWindow() = default;

void TPictureWindow::AttachTo(QMdiSubWindow* frame) {
  Frame = frame;
  // A caption may have been set before the frame existed, so the frame is given the current one
  // here.
  if (Frame) {
    Frame->setWindowTitle(CaptionText);
    Frame->setWindowIcon(windowIcon());
  }
}

void TPictureWindow::SetCaption(const QString& caption) {
  CaptionText = caption;
  setWindowTitle(caption);
  if (Frame) Frame->setWindowTitle(caption);
}

QString TPictureWindow::Caption() const { return CaptionText; }

int TPictureWindow::XPos() const { return horizontalScrollBar()->value(); }
int TPictureWindow::YPos() const { return verticalScrollBar()->value(); }

void TPictureWindow::ScrollTo(int x, int y) {
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
}

QSize TPictureWindow::FullClientSize() const { return maximumViewportSize(); }

bool TPictureWindow::IsIconic() const { return Frame && Frame->isMinimized(); }

// Without a picture the size stays 0 × 0. The signal comes last, so its receivers already find the
// new picture, display size and scroll ranges.
void TPictureWindow::SetDib(std::unique_ptr<TDib> dib) {
  Dib = std::move(dib);
  std::int16_t w = 0, h = 0;
  if (Dib) Dib->GetSize(w, h);
  SetZoom(w, h);
  emit PictureChanged();
}

void TPictureWindow::SetZoom(std::int16_t width, std::int16_t height) {
  ZoomWidth = width;
  ZoomHeight = height;
  // The limits come first: they may shrink the frame, and the scroll ranges are worked out from
  // the client size that results.
  ApplySizeLimits();
  UpdateScrollRange();
}

// The window can never be larger than the picture at its display size, plus
// its frame, unless it stretches the picture.
void TPictureWindow::ApplySizeLimits() {
  if (!Frame) return;
  if (StretchToWindow == 1) {
    Frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return;
  }
  // What the frame adds around the client area: a 420 × 340 frame with a 400 × 300 client adds 20
  // × 40, so a picture shown at 300 × 200 limits the frame to 320 × 240, or to its minimum size
  // hint where that is larger.
  const QSize border = Frame->size() - FullClientSize();
  const QSize limit(std::max(ZoomWidth + border.width(), Frame->minimumSizeHint().width()),
                    std::max(ZoomHeight + border.height(), Frame->minimumSizeHint().height()));
  Frame->setMaximumSize(limit);
  // This can only shrink the frame, never enlarge it.
  if (!Frame->isMaximized() && !Frame->isMinimized()) Frame->resize(Frame->size().boundedTo(limit));
}

void TPictureWindow::UpdateScrollRange() {
  const QSize full = FullClientSize();
  if (StretchToWindow == 1) {
    ZoomWidth = static_cast<std::int16_t>(full.width());
    ZoomHeight = static_cast<std::int16_t>(full.height());
  }
  // The ranges end where the picture's last column and row reach the
  // viewport's edge; once either bar is needed both take their room.
  int xr = ZoomWidth - full.width();
  int yr = ZoomHeight - full.height();
  // One bar can make the other necessary: a 500 × 340 picture in a 400 × 350 client gives 100 and
  // −10, and with bars of 16 the ranges become 116 and 6.
  if (xr > 0 || yr > 0) {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    xr += bar;
    yr += bar;
  }
  // A new range starts from the picture's top left corner, so resizing the window also loses the
  // scroll position.
  ScrollTo(0, 0);
  horizontalScrollBar()->setRange(0, std::max(xr, 0));
  verticalScrollBar()->setRange(0, std::max(yr, 0));
  horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
  verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
  Invalidate();
}

void TPictureWindow::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  WMSize(IsIconic());
}

void TPictureWindow::WMSize(bool minimized) {
  if (SizingInProgress == 1) return;
  SizingInProgress = 1;
  // A minimised window is left alone: its tiny client area would otherwise become the display size
  // while stretching, and the scroll position would be lost.
  if (!minimized) UpdateScrollRange();
  SizingInProgress = 0;
}

// Replaces Qt's own shifting of the contents: the viewport is repainted at the new offsets.
void TPictureWindow::scrollContentsBy(int, int) { Invalidate(); }

void TPictureWindow::paintEvent(QPaintEvent* event) {
  TDib* shown = ShownPicture();
  if (!shown || IsIconic()) return;
  QPainter painter(viewport());
  const QRect r = event->rect();
  const int sx = XPos(), sy = YPos();
  // From here on drawing is in display coordinates of the whole picture, so the area to repaint is
  // shifted by the same offsets. QRect's right and bottom are the last pixels inside, hence the +
  // 1: a rectangle 100 wide at 0, scrolled by 50, becomes 50 to 150.
  painter.translate(-sx, -sy);
  TQtSurface surface(&painter);
  shown->Draw(surface, TPaintRect{r.left() + sx, r.top() + sy, r.right() + 1 + sx, r.bottom() + 1 + sy}, ZoomWidth,
              ZoomHeight);
  PaintOver(painter);
}

bool TPictureWindow::event(QEvent* e) {
  if (DispatchPosted(e, Responses)) return true;
  return QAbstractScrollArea::event(e);
}

// An empty answer means refused. Dragging and dropping both ask here, so the answer given while
// hovering follows the same rules as the drop.
QString TPictureWindow::PictureDropped(const QDropEvent* e) const {
  // The pictures bound to a run are read until it ends.
  if (Host.IsGenerating()) return {};
  const QString path = DroppedFile(e->mimeData());
  return !path.isEmpty() && TakesDroppedFile(path) ? path : QString();
}

void TPictureWindow::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

void TPictureWindow::dragMoveEvent(QDragMoveEvent* e) { AnswerDrag(e, PictureDropped(e)); }

void TPictureWindow::dropEvent(QDropEvent* e) {
  TakeDrop(e, PictureDropped(e), this, [this](const QString& path) {
    // Asked again when the file is about to be loaded, in case a run has started since the drop
    // was judged.
    if (!Host.IsGenerating()) LoadPicture(path);
  });
}

void TPictureWindow::timerEvent(QTimerEvent* e) {
  // Qt's timer number is turned into the window's own id, and the tick goes through the response
  // table as WM_TIMER. A negative id means the timer isn't in this set and belongs to the base
  // class.
  const int id = Timers.IdOf(e->timerId());
  if (id >= 0) {
    Dispatch(WM_TIMER, static_cast<WPARAM>(id), 0);
    return;
  }
  QAbstractScrollArea::timerEvent(e);
}

bool TPictureWindow::Dispatch(unsigned message, WPARAM wParam, LPARAM lParam, LPARAM* result) {
  return Responses.Dispatch(message, wParam, lParam, result);
}

bool TPictureWindow::Command(int id) {
  switch (id) {
    case CM_WINDOWOPTIONS:
      CmWindowOptions();
      return true;
    case CM_OPENPICTURE:
      CmOpenPicture();
      return true;
    default:
      return false;
  }
}

void TPictureWindow::Activate(bool active) {
  if (active) PostMessage(Host.FrameWindow(), WM_QUERYNEWPALETTE, 0, 0);
}

// Palettes are not realised on true-colour displays: nothing changes, so
// nothing is repainted.
LPARAM TPictureWindow::WMQueryNewPalette() { return 0; }

LPARAM TPictureWindow::WMPaletteChanged(WPARAM changedBy) {
  // A change this window caused itself needs no repaint.
  if (changedBy == reinterpret_cast<WPARAM>(this) || !Dib) return 0;
  Invalidate();
  return 0;
}

void TPictureWindow::CmOpenPicture() {
  // The pictures bound to a run are read until it ends.
  if (Host.IsGenerating()) {
    Host.CommandRefused();
    return;
  }
  TFileRequest request;
  request.Owner = this;
  request.FiltersBefore = {QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.webp)")};
  request.FilterName = QStringLiteral("Windows bitmap");
  request.Pattern = QStringLiteral("*.bmp");
  request.DefaultExtension = QStringLiteral("bmp");
  request.MustExist = true;
  if (const auto path = TUserInterface::AskOpenFile(request)) LoadPicture(*path);
}

bool TPictureWindow::LoadPicture(const QString& path, std::string* refusal) {
  // Bitmaps as always; PNG, JPEG and WebP files too, told by their content.
  TPictureLoad load;
  bool waiting = false;
  // Shows the message and also hands it to the caller, so both get the same text.
  const auto refuse = [&](const std::string& text) {
    MessageBox(text);
    if (refusal) *refusal = text;
  };
  // Without the memory to read it there is no picture: the window keeps its own.
  try {
    const std::string file = path.toStdString();
    // A named pipe would hang the window until someone wrote to it.
    load.Reason = NotARegularFile(file);
    if (load.Reason.empty()) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      waiting = true;
      // The qualified name picks the free function that reads the file; unqualified, it would be
      // this method.
      load = quelvane::LoadPicture(file);
    }
    if (!load.Picture) refuse(PictureRefusal(file, load));
  } catch (const std::bad_alloc&) {
    // Memory can run out after the picture was read, while a message is being made; dropping it
    // makes the test below count this as a failure.
    load.Picture.reset();
    refuse(MsgCantCreateBitmap);
  }
  // Override cursors stack, so one is taken off only if one was put on; standing after the
  // handler, this covers both outcomes.
  if (waiting) QApplication::restoreOverrideCursor();
  if (!load.Picture) return false;
  AdoptPicture(std::move(load.Picture));
  // Rows a short bitmap lacked, or damage after a PNG's image data.
  if (!load.Warning.empty()) TUserInterface::ShowMessage(QString::fromStdString(load.Warning));
  return true;
}

void TPictureWindow::CmWindowOptions() {
  if (!Dib) return;
  // The dialog works on this copy, so leaving it without Ok changes nothing in the window.
  TWindowOptions options;
  options.ZoomWidth = ZoomWidth;
  options.ZoomHeight = ZoomHeight;
  Dib->GetSize(options.PictureWidth, options.PictureHeight);
  options.StretchToWindow = StretchToWindow;
  options.UsePrestretched = Dib->UsePrestretched;
  TWindowOptionsDialog dialog(Host.FrameWindow(), &options);
  if (dialog.Execute() != IDOK) return;
  if (options.UsePrestretched != Dib->UsePrestretched) {
    if (options.UsePrestretched == 0) {
      Dib->DisablePrestretch();
    } else {
      Dib->EnablePrestretch();
    }
  }
  if (options.StretchToWindow != StretchToWindow) {
    StretchToWindow = options.StretchToWindow;
    // Without stretching, the picture's own size is set first, and the size from the dialog then
    // replaces it if it differs. A 640 × 480 picture stretched to 400 × 300 goes to 640 × 480 and,
    // with the boxes untouched, back to 400 × 300. With stretching on, UpdateScrollRange puts the
    // client size over any size typed.
    if (StretchToWindow == 0) {
      SetZoom(options.PictureWidth, options.PictureHeight);
    } else {
      ApplySizeLimits();
      UpdateScrollRange();
    }
  }
  // A display size of 0 or less can't be shown: the window keeps its size.
  if ((ZoomWidth != options.ZoomWidth || ZoomHeight != options.ZoomHeight) && options.ZoomWidth > 0 &&
      options.ZoomHeight > 0)
    SetZoom(options.ZoomWidth, options.ZoomHeight);
}

}  // namespace quelvane

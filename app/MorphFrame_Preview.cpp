// The frame's part of the live preview: its commands, the settings they
// keep, and the busy state that stops it.
#include <QAction>

#include "app/FrameView.h"
#include "app/LivePreview.h"
#include "app/MorphFrame.h"
#include "app/ProgramSettings.h"
#include "app/ResultWindow.h"

namespace quelvane {
namespace {

const QString LiveKey = QStringLiteral("Preview/Live");
const QString WarpKey = QStringLiteral("Preview/Warp");

}  // namespace

void TMorphFrame::BindPreview() {
  Preview_ = std::make_unique<TLivePreview>(*this);
  const QSettings settings = ProgramSettings();
  const bool live = settings.value(LiveKey, true).toBool();
  const bool warp = settings.value(WarpKey, false).toBool();
  MenuAction(CM_LIVEPREVIEW)->setChecked(live);
  MenuAction(CM_PREVIEWWARP)->setChecked(warp);
  Preview_->SetKind(warp ? MODE_WARP : MODE_MORPH);
  Preview_->SetOn(live);
  CommandResponses[CM_LIVEPREVIEW] = [this] { CmLivePreview(); };
  CommandResponses[CM_PREVIEWWARP] = [this] { CmPreviewWarp(); };
  CommandResponses[CM_PLAYPREVIEW] = [this] { CmPlayPreview(); };
  // A view moved to another frame: the preview follows the active one.
  for (TFrameView* view : {StartView, FinalView, BackgroundView})
    connect(view, &TAnimWindow::FrameChanged, this, [this, view] {
      if (Preview_ && ActiveChild() == view) Preview_->Follow(view->GetFrame());
    });
}

// The menu item has toggled itself when its command arrives; the same
// command from elsewhere (a message, a test) toggles it here.
void TMorphFrame::CmLivePreview() {
  QAction* item = MenuAction(CM_LIVEPREVIEW);
  const bool on = item->isChecked();
  if (!Preview_) return;
  if (Preview_->IsOn() == on) item->setChecked(!on);
  Preview_->SetOn(item->isChecked());
  QSettings settings = ProgramSettings();
  settings.setValue(LiveKey, item->isChecked());
}

void TMorphFrame::CmPreviewWarp() {
  QAction* item = MenuAction(CM_PREVIEWWARP);
  if (!Preview_) return;
  const bool warp = Preview_->Kind() == MODE_WARP;
  if (item->isChecked() == warp) item->setChecked(!warp);
  Preview_->SetKind(item->isChecked() ? MODE_WARP : MODE_MORPH);
  QSettings settings = ProgramSettings();
  settings.setValue(WarpKey, item->isChecked());
}

void TMorphFrame::CmPlayPreview() {
  if (IsGenerating()) return CommandRefused();
  if (!Preview_ || !HasPicturesFor(Preview_->Kind())) return;
  Preview_->Play();
}

void TMorphFrame::GeneratingRaised() {
  ++Generating;
  // The Result window shows the run, from the picture it held before.
  if (Preview_) Preview_->Stop();
}

}  // namespace quelvane

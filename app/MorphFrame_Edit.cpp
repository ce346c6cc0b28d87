// Undo and redo of the project, whether it has unsaved changes, the question
// before they would be lost, and the status bar that tells about them.
#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QStatusBar>

#include "app/FrameView.h"
#include "app/MorphFrame.h"
#include "app/ResultWindow.h"
#include "app/StatusLine.h"
#include "qt/platform/UserInterface.h"

namespace quelvane {

void TMorphFrame::BindEditing() {
  Status = std::make_unique<TStatusLine>(*statusBar());
  // In the frame's windows only: the tool box's fields keep their own keys.
  MenuAction(CM_EDITUNDO)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  MenuAction(CM_EDITREDO)
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  CommandResponses[CM_EDITUNDO] = [this] { CmEditUndo(); };
  CommandResponses[CM_EDITREDO] = [this] { CmEditRedo(); };
  connect(&Session_, &TProjectSession::Changed, this, &TMorphFrame::UpdateProjectState);
  connect(&Session_, &TProjectSession::RecoveryNotKept, this, [](const QString& why) {
    TUserInterface::ShowMessage(QStringLiteral("Quelvane can't keep a recovery copy of the project: %1. Work not "
                                               "saved is not kept against a crash.")
                                    .arg(why));
  });
  BindAutoMesh();
  UpdateProjectState();
}

void TMorphFrame::DragEnded() { RecordEdit(); }

void TMorphFrame::UpdateProjectState() {
  MenuAction(CM_EDITUNDO)->setEnabled(Session_.CanUndo());
  MenuAction(CM_EDITREDO)->setEnabled(Session_.CanRedo());
  Status->ShowProject(Session_.File(), Session_.IsModified());
}

void TMorphFrame::CmEditUndo() { Restore(true); }
void TMorphFrame::CmEditRedo() { Restore(false); }

void TMorphFrame::Restore(bool undo) {
  if (IsGenerating()) {
    CommandRefused();
    return;
  }
  // A view playing past a smaller project's last frame would edit beyond it.
  const std::int16_t frames = IsPlaying() ? Frames : std::int16_t{0};
  switch (undo ? Session_.Undo(frames) : Session_.Redo(frames)) {
    case TProjectSession::TMove::Moved:
      if (Mesh->FrameCount() != Frames) AdoptFrameCount();
      break;
    case TProjectSession::TMove::Refused:
      CommandRefused();
      break;
    case TProjectSession::TMove::NoStep:
      break;
  }
}

void TMorphFrame::AdoptFrameCount() {
  if (!Mesh) return;
  Frames = Mesh->FrameCount();
  FinalView->SetFrame(static_cast<std::int16_t>(Frames - 1));
  // Views past the new last frame must not read it from the project.
  for (TFrameView* view : {StartView, BackgroundView})
    if (view->GetFrame() > Frames - 1) view->SetFrame(static_cast<std::int16_t>(Frames - 1));
}

bool TMorphFrame::MayDiscardChanges() { return Session_.MayDiscardChanges(SaveQuestions()); }

QString TMorphFrame::BusyReason() const {
  // The Result window's mode: the timer's run and the rendered one alike.
  if (IsGenerating())
    return ResultView->Mode == MODE_WARP ? QStringLiteral("A warp is running") : QStringLiteral("A morph is running");
  if (IsPlaying()) return QStringLiteral("A view is playing");
  return {};
}

void TMorphFrame::CommandRefused() { Status->ShowRefusal(BusyReason()); }

void TMorphFrame::GeneratingLowered() {
  --Generating;
  Status->ShowProgress({});
}

void TMorphFrame::GenerationProgressed() {
  const TFrameGenerator& run = ResultView->Generation();
  // Once the run has ended the line keeps what the end of the run put there.
  if (!run.Running() || !Mesh) return;
  // The triangle being drawn, counted from 1; all of them while the frame is written.
  // The frames of the run, as Render From..To counts them.
  Status->ShowProgress(TStatusLine::ProgressText(run.Mode(), run.Frame() - run.FirstFrame() + 1,
                                                 run.LastFrame() - run.FirstFrame() + 1, Mesh->TriangleCursor,
                                                 Mesh->TriangleCount()));
}

}  // namespace quelvane

// Undo and redo of the project, whether it has unsaved changes, the question
// before they would be lost, and the status bar that tells about them.
#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QStatusBar>

#include "app/FrameView.h"
#include "app/MorphFrame.h"
#include "app/ResultWindow.h"
#include "app/SavePrompt.h"
#include "app/StatusLine.h"
#include "platform/ByteSource.h"

namespace quelvane {

void TMorphFrame::BindEditing() {
  Status = std::make_unique<TStatusLine>(*statusBar());
  History = TMeshHistory(Mesh->Serialize());
  // In the frame's windows only: the tool box's fields keep their own keys.
  MenuAction(CM_EDITUNDO)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  MenuAction(CM_EDITREDO)
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  CommandResponses[CM_EDITUNDO] = [this] { CmEditUndo(); };
  CommandResponses[CM_EDITREDO] = [this] { CmEditRedo(); };
  UpdateProjectState();
}

// Every change goes through here, so a snapshot equal to the last one is no
// step: a pick that moved nothing leaves no trace.
void TMorphFrame::RecordEdit() {
  if (!Mesh) return;
  History.Record(Mesh->Serialize());
  UpdateProjectState();
}

void TMorphFrame::DragEnded() { RecordEdit(); }

bool TMorphFrame::IsModified() {
  RecordEdit();
  return History.Modified();
}

// After New or Open: the positions replaced stay one undo away, and the
// project now matches its file (or New's empty project).
void TMorphFrame::ProjectReplaced(const QString& path) {
  RecordEdit();
  History.MarkClean();
  ProjectPath = path;
  UpdateProjectState();
}

void TMorphFrame::UpdateProjectState() {
  MenuAction(CM_EDITUNDO)->setEnabled(History.CanUndo());
  MenuAction(CM_EDITREDO)->setEnabled(History.CanRedo());
  Status->ShowProject(ProjectPath, History.Modified());
}

void TMorphFrame::CmEditUndo() { Restore(true); }
void TMorphFrame::CmEditRedo() { Restore(false); }

void TMorphFrame::Restore(bool undo) {
  if (IsGenerating()) {
    CommandRefused();
    return;
  }
  if (!Mesh) return;
  RecordEdit();  // a drag still held is a step of its own
  const std::string* bytes = undo ? History.Undo() : History.Redo();
  if (!bytes) return;
  // A view playing past a smaller project's last frame would edit beyond it.
  if (IsPlaying() && TMorphMesh::FrameCountOf(*bytes) != Frames) {
    if (undo) {
      History.Redo();
    } else {
      History.Undo();
    }
    CommandRefused();
    return;
  }
  TMemorySource source(*bytes);
  if (Mesh->Load(source) && Mesh->FrameCount() != Frames) AdoptFrameCount();
  UpdateProjectState();
}

void TMorphFrame::AdoptFrameCount() {
  Frames = Mesh->FrameCount();
  FinalView->SetFrame(static_cast<std::int16_t>(Frames - 1));
  // Views past the new last frame must not read it from the project.
  for (TFrameView* view : {StartView, BackgroundView})
    if (view->GetFrame() > Frames - 1) view->SetFrame(static_cast<std::int16_t>(Frames - 1));
}

bool TMorphFrame::MayDiscardChanges() {
  if (!Mesh || !IsModified()) return true;
  switch (TSavePrompt::Ask(this)) {
    case TSavePrompt::Save:
      return SaveProject(ProjectPath.isEmpty());
    case TSavePrompt::Discard:
      return true;
    case TSavePrompt::Cancel:
      break;
  }
  return false;
}

QString TMorphFrame::BusyReason() const {
  if (IsGenerating())
    return ResultView->Generation().Mode() == MODE_WARP ? QStringLiteral("A warp is running")
                                                        : QStringLiteral("A morph is running");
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
  if (!run.Running() || !Mesh) {
    Status->ShowProgress({});
    return;
  }
  // The triangle being drawn, counted from 1; all of them while the frame is written.
  Status->ShowProgress(TStatusLine::ProgressText(run.Mode(), run.Frame() + 1, Mesh->FrameCount(), Mesh->TriangleCursor,
                                                 Mesh->TriangleCount()));
}

}  // namespace quelvane

// The Edit menu's automatic mesh commands: Triangulate, Add border points,
// Find face points and Check mesh. Each change is one undo step, and each
// command says in a message box what it did or why it did nothing.
#include <algorithm>

#include "app/FrameView.h"
#include "app/MorphFrame.h"
#include "automesh/AutoMesh.h"
#include "project/BorderPoints.h"
#include "project/MeshCheck.h"
#include "qt/platform/UserInterface.h"

namespace quelvane {

// Hooks the four mesh commands into CommandResponses and runs them on the session's project. The
// three that change the mesh share one order: refuse while a run is generating, leave quietly when
// the project is gone, do the work, record the edit, then show the outcome, so the undo step
// exists before the message box opens. Checking adds no undo step and still reports during a run.
void TMorphFrame::BindAutoMesh() {
  CommandResponses[CM_TRIANGULATE] = [this] { CmTriangulate(); };
  CommandResponses[CM_BORDERPOINTS] = [this] { CmBorderPoints(); };
  CommandResponses[CM_FACEPOINTS] = [this] { CmFacePoints(); };
  CommandResponses[CM_CHECKMESH] = [this] { CmCheckMesh(); };
}

void TMorphFrame::CmTriangulate() {
  if (IsGenerating()) return CommandRefused();
  if (!Mesh) return;
  const TAutoMeshResult r = Triangulate(*Mesh);
  RecordEdit();
  TUserInterface::ShowMessage(QString::fromStdString(r.Message), QStringLiteral("Triangulate"));
}

void TMorphFrame::CmBorderPoints() {
  if (IsGenerating()) return CommandRefused();
  if (!Mesh) return;
  const TBorderResult r = AddBorderPoints(*Mesh);
  RecordEdit();
  // The reason comes first because Added means something only when Done is set; after that 0 gets
  // its own sentence, 1 gives "1 border point" and 4 gives "4 border points".
  const QString text = !r.Done ? QString::fromStdString(r.Reason)
                       : r.Added == 0
                           ? QStringLiteral("Every border point is there already")
                           : QStringLiteral("Added %1 border point%2").arg(r.Added).arg(r.Added == 1 ? "" : "s");
  TUserInterface::ShowMessage(text, QStringLiteral("Add border points"));
}

void TMorphFrame::CmFacePoints() {
  if (IsGenerating()) return CommandRefused();
  if (!Mesh) return;
  // FindFacePoints takes references, so a view without a picture passes this shared default TDib
  // instead of dereferencing null.
  static const TDib NoPicture;
  const TDib* start = StartView->Dib ? StartView->Dib.get() : &NoPicture;
  const TDib* final = FinalView->Dib ? FinalView->Dib.get() : &NoPicture;
  const TAutoMeshResult r = FindFacePoints(*Mesh, *start, *final);
  RecordEdit();
  TUserInterface::ShowMessage(QString::fromStdString(r.Message), QStringLiteral("Find face points"));
}

void TMorphFrame::CmCheckMesh() {
  if (!Mesh) return;
  const std::vector<TTurnover> turnovers = FindTurnovers(*Mesh);
  // The report appears in any case, but the selection stays put while a run is generating; front()
  // also needs the list to be non-empty.
  if (!turnovers.empty() && !IsGenerating()) {
    const TTurnover& first = turnovers.front();
    // A From below 0 is raised to frame 0, so -1 selects in frame 0 while 3 stays 3.
    Mesh->Select(static_cast<std::int16_t>(std::max(first.From, 0)), *Mesh->Triangle(first.Triangle).A);
  }
  TUserInterface::ShowMessage(QString::fromStdString(TurnoversText(turnovers)), QStringLiteral("Check mesh"));
}

}  // namespace quelvane

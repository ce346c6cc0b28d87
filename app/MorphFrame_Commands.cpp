// The frame's commands on the project, the output resolution, the pens and
// the generator, and the repaints the project asks for.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QSettings>

#include <algorithm>
#include <iostream>
#include <new>
#include <utility>

#include "app/FrameView.h"
#include "app/LivePreview.h"
#include "app/MorphFrame.h"
#include "app/ProgramSettings.h"
#include "app/ProjectFile.h"
#include "app/ResultWindow.h"
#include "app/SavePrompt.h"
#include "app/SmallDialogs.h"
#include "app/StatusLine.h"
#include "qt/platform/UserInterface.h"

namespace quelvane {
namespace {

// Carries out the frame's commands on the project, the output picture, the pens and the runs, and
// passes the project's changes on to the views and the preview. Commands that start a run check
// that none is generating, ask in a dialog, check the pictures, turn the 1-based answer into
// 0-based frames, and hand a request from RunRequest to StartRun. Edits made in a view go to the
// mesh, whose changes come back through the Repaint methods. The mesh, the run settings and the
// Frames count are the state these paths share.
TFileRequest ProjectRequest(QWidget* owner, bool forSaving) {
  TFileRequest r;
  r.Owner = owner;
  r.FilterName = QStringLiteral("Morph");
  r.Pattern = "*." + ProjectExtension;
  r.DefaultExtension = ProjectExtension;
  // The two flags are opposites: opening insists on an existing file, while saving accepts a new
  // name and asks before replacing a file.
  r.MustExist = !forSaving;
  r.OverwritePrompt = forSaving;
  return r;
}

// The range from a MorphOptions or Render dialog (counted from 1) as frames
// counted from 0. Numbers outside 1 .. N, or a range running backwards, are
// brought into the project's frames as the tool box does with its own fields.
std::pair<std::int16_t, std::int16_t> FramesOf(const TInt16Pair& range, std::int16_t n) {
  // Clamping needs n to be at least 1. With n = 10, a range of 0 to 15 becomes 1 to 10 and returns
  // {0, 9}; 7 to 3 becomes 7 to 7 and returns {6, 6}.
  const std::int16_t from = std::clamp<std::int16_t>(range.First, 1, n);
  std::int16_t to = std::clamp<std::int16_t>(range.Second, 1, n);
  if (to < from) to = from;
  return {static_cast<std::int16_t>(from - 1), static_cast<std::int16_t>(to - 1)};
}

// The same for the Render dialog's output frames, 1 .. frames.
std::pair<int, int> OutputFramesOf(int first, int last, int frames) {
  // Works in int because the output may have a different number of frames than the project: 5 to
  // 99 of 30 gives {4, 29}.
  const int from = std::clamp(first, 1, frames);
  const int to = std::max(from, std::clamp(last, 1, frames));
  return {from - 1, to - 1};
}

// One attempt at the Result picture; null when the object or any of its
// memory can't be had.
std::unique_ptr<TDib24> TryOutputPicture(std::int16_t w, std::int16_t h) {
  try {
    // The nothrow form yields null when the object itself can't be allocated, but its constructor
    // may still throw, hence the catch; a picture that comes out empty counts as a failure too.
    std::unique_ptr<TDib24> picture(new (std::nothrow) TDib24(w, h));
    if (picture && !picture->IsEmpty()) return picture;
  } catch (const std::bad_alloc&) {
    // a table inside the picture
  }
  return nullptr;
}

}  // namespace

void TMorphFrame::CmFileNew() {
  if (IsBusy()) {
    CommandRefused();
    return;
  }
  if (!MayDiscardChanges()) return;
  std::int16_t value = Frames;
  TGetIntegerDialog dialog(this, QStringLiteral("Set the amount of frames"), &value);
  if (dialog.Execute() != IDOK) return;
  // Frames and the views follow only after the session has made the new project, so a failed New
  // leaves the old count in force.
  if (Session_.New(value)) {
    Frames = value;
    SetViewFrames(0);
  }
  // SetViewFrames(0) put all three views on the first frame, so the Final view is moved
  // afterwards: with 10 frames it shows frame 9 and the others frame 0.
  FinalView->SetFrame(static_cast<std::int16_t>(Frames - 1));
  // RepaintFrames includes its upper bound, so passing Frames reaches one past the last frame and
  // covers the whole project.
  RepaintFrames(0, Frames);
}

// Unsaved changes are settled before the file dialog appears. OpenProject makes its own busy check
// once a file is chosen.
void TMorphFrame::CmFileOpen() {
  if (IsGenerating()) {
    CommandRefused();
    return;
  }
  if (!MayDiscardChanges()) return;
  const auto path = TUserInterface::AskOpenFile(ProjectRequest(this, false));
  if (path) OpenProjectSayingWhy(*path);
}

// Leaves told untouched on success and on a busy refusal, since no message box is shown then.
bool TMorphFrame::OpenProjectSayingWhy(const QString& path, std::string* told) {
  std::string reason;
  if (OpenProject(path, &reason)) return true;
  if (reason.empty()) return false;  // refused while busy: the status bar says why
  const QString caption = QStringLiteral("Can't open the project file");
  const QString text = QFileInfo(path).fileName() + ": " + QString::fromStdString(reason) + ".";
  TUserInterface::ShowMessage(text, caption);
  if (told) *told = (caption + "\n" + text).toStdString();
  return false;
}

bool TMorphFrame::OpenProject(const QString& path, std::string* reason) {
  if (IsBusy()) {
    CommandRefused();
    return false;
  }
  std::string warning;
  const bool loaded = Session_.Open(path, reason, &warning);
  // A warning doesn't decide the result: it goes to the error stream with the file's name, whether
  // or not the project loaded.
  if (!warning.empty()) std::cerr << QFileInfo(path).fileName().toStdString() << ": " << warning << '\n';
  AdoptFrameCount();
  return loaded;
}

// Passing true makes this command ask for a file name even when the project already has one.
void TMorphFrame::CmFileSave() { SaveProject(true); }

bool TMorphFrame::SaveProject(bool chooseFile) { return Session_.Save(chooseFile, SaveQuestions()); }

// Hands the session its dialogs as callbacks, so it can ask without knowing the frame's windows.
// Two of them capture this, so the returned object must not outlive the frame.
TProjectSession::TAsk TMorphFrame::SaveQuestions() {
  TProjectSession::TAsk ask;
  ask.SaveChanges = [this] { return TSavePrompt::Ask(this); };
  ask.File = [this](const QString& suggested) {
    TFileRequest request = ProjectRequest(this, true);
    request.SuggestedFile = suggested;
    return TUserInterface::AskSaveFile(request);
  };
  ask.NotWritten = [] { TUserInterface::ShowMessage(QStringLiteral("Can't write the project file")); };
  return ask;
}

void TMorphFrame::CmResolution() {
  if (IsGenerating()) {
    CommandRefused();
    return;
  }
  // A Result window without a picture is shown as 0 x 0. The starting size is kept in before, both
  // to detect an unchanged answer and to fall back on.
  TInt16Pair size{ResultView->Dib ? ResultView->Dib->Width() : std::int16_t{0},
                  ResultView->Dib ? ResultView->Dib->Height() : std::int16_t{0}};
  const TInt16Pair before = size;
  TGetPointDialog dialog(this, QStringLiteral("Set output resolution"), &size);
  if (dialog.Execute() != IDOK) return;
  if (size.First == before.First && size.Second == before.Second) return;
  // The old picture is released before the new one is allocated, so the two never need memory at
  // the same time.
  ResultView->Dib.reset();
  std::int16_t w = size.First, h = size.Second;
  std::unique_ptr<TDib24> picture;
  // Halves both sides until a picture can be had: a failed 4000 x 3000 leads to 2000 x 1500, then
  // 1000 x 750. Odd sizes round down, and a side of 1 halves to 0, which ends the attempts. A size
  // of 0 or less skips the allocation and goes straight to the earlier size.
  while (true) {
    if (w > 0 && h > 0) {
      picture = TryOutputPicture(w, h);
      if (picture) break;
    }
    const auto w2 = static_cast<std::int16_t>(w / 2), h2 = static_cast<std::int16_t>(h / 2);
    // Nothing smaller than a pixel can be tried: keep the size that worked before.
    if (w2 <= 0 || h2 <= 0 || w <= 0 || h <= 0) {
      picture = TryOutputPicture(before.First, before.Second);
      break;
    }
    TUserInterface::ShowMessage(QString::asprintf("Your computer doesn't have enough memory for %dx%d sized "
                                                  "bitmap. I'll try again with %dx%d resolution.",
                                                  w, h, w2, h2),
                                QStringLiteral("Can't create a bitmap"));
    w = w2;
    h = h2;
  }
  ResultView->SetDib(std::move(picture));
  if (Preview_) Preview_->Changed();
}

// PointSize is static, shared by every mesh rather than stored in one, so it is assigned directly
// here and the views are repainted explicitly.
void TMorphFrame::CmPointSize() {
  std::int16_t value = TMorphMesh::PointSize;
  TGetIntegerDialog dialog(this, QStringLiteral("Set new point size"), &value);
  if (dialog.Execute() != IDOK || value == TMorphMesh::PointSize) return;
  TMorphMesh::PointSize = value;
  RepaintFrames(0, Frames);
}

void TMorphFrame::CmColor(int command) {
  const QString pen = command == CM_POINTCOLOR ? tr("Point color")
                      : command == CM_SELCOLOR ? tr("Selected point color")
                                               : tr("Line color");
  const auto colour = TUserInterface::AskColor(this, pen);
  if (!colour) return;
  if (command == CM_POINTCOLOR) Mesh->SetPointColor(*colour);
  if (command == CM_SELCOLOR) Mesh->SetSelectedColor(*colour);
  if (command == CM_LINECOLOR) Mesh->SetLineColor(*colour);
}

void TMorphFrame::CmMorph(std::int16_t kind) {
  if (IsGenerating()) {
    CommandRefused();
    return;
  }
  TInt16Pair range{1, Mesh->FrameCount()};
  TMorphOptionsDialog dialog(this, kind == MODE_MORPH ? QStringLiteral("Morph") : QStringLiteral("Warp"), &range);
  // The order matters: a cancelled dialog returns before HasPicturesFor can complain about missing
  // pictures.
  if (dialog.Execute() != IDOK || !HasPicturesFor(kind)) return;
  const auto [from, to] = FramesOf(range, Mesh->FrameCount());
  StartRun(RunRequest(from, to, kind), false);
}

void TMorphFrame::CmRender() {
  if (IsGenerating()) {
    CommandRefused();
    return;
  }
  TRenderChoice choice = RenderChoice;
  const int n = Mesh->FrameCount();
  // A remembered 0 stands for the project's own amount, so the dialog opens with n in that case.
  // From and To are not remembered: they start as the whole output each time.
  choice.Frames = RenderChoice.Frames > 0 ? RenderChoice.Frames : n;
  choice.From = 1;
  choice.To = choice.Frames;
  TRenderOptionsDialog dialog(this, &choice, n);
  if (dialog.Execute() != IDOK) return;
  RenderChoice = choice;
  // The project's own amount follows the project.
  if (choice.Frames == n) RenderChoice.Frames = 0;
  if (!HasPicturesFor(choice.Kind)) return;
  const auto [from, to] = OutputFramesOf(choice.From, choice.To, choice.Frames);
  TRunRequest request = RunRequest(from, to, choice.Kind);
  // Takes the remembered value rather than choice.Frames, so the request also carries 0 when the
  // output has the project's own amount.
  request.Timing.Frames = RenderChoice.Frames;
  request.Timing.Shape = choice.Shape;
  request.Timing.Colour = choice.Colour;
  StartRun(request, true);
}

QString TMorphFrame::OutputFolderName() const {
  const QString& dir = RunSettings.OutputDir;
  return QDir::toNativeSeparators(QDir(dir.isEmpty() ? QDir::currentPath() : dir).absolutePath());
}

void TMorphFrame::CmOutputFolder() {
  const auto dir = TUserInterface::AskDirectory(this, OutputFolderName(), tr("Output folder"));
  if (!dir) return;
  RunSettings.OutputDir = *dir;
  // During a run the status line belongs to the run's progress, so the new folder is not announced
  // then.
  if (!IsGenerating()) Status->ShowProgress(tr("Frames will be written to %1").arg(OutputFolderName()));
}

namespace {
const QString ArithmeticKey = QStringLiteral("Render/Arithmetic");
}  // namespace

TArithmetic TMorphFrame::StoredArithmetic() {
  TArithmetic a = TArithmetic::Precise;
  // The variable starts as Precise and the parse result is not examined, so a missing setting
  // leaves Precise.
  ParseArithmetic(ProgramSettings().value(ArithmeticKey).toString().toStdString(), a);
  return a;
}

// Compares before assigning, so the preview is told only of a real change. The menu's check mark
// is set on each call, which keeps it right when the call doesn't come from the menu.
void TMorphFrame::SetArithmetic(TArithmetic arithmetic) {
  const bool changed = arithmetic != RunSettings.Arithmetic;
  RunSettings.Arithmetic = arithmetic;
  if (changed && Preview_) Preview_->Changed();
  if (QAction* item = MenuAction(CM_ORIGINALARITHMETIC)) item->setChecked(arithmetic == TArithmetic::Original);
  // Compares with the stored value, not the previous one: setting Precise when nothing is stored
  // writes nothing.
  if (StoredArithmetic() != arithmetic) {
    QSettings settings = ProgramSettings();
    settings.setValue(ArithmeticKey, QString::fromLatin1(ArithmeticName(arithmetic).data()));
  }
}

// A run takes the arithmetic at its start, so a change in mid-run holds
// from the next run on.
void TMorphFrame::CmOriginalArithmetic() {
  SetArithmetic(RunSettings.Arithmetic == TArithmetic::Original ? TArithmetic::Precise : TArithmetic::Original);
}

void TMorphFrame::ShowRenderProgress(int done, int total) {
  Status->ShowProgress(tr("Rendering frame %1 of %2").arg(done).arg(total));
}

void TMorphFrame::ShowRunEnded(const TRunSummary& summary) {
  // Both kinds of run count their files alike.
  QString text = tr("%1%2 frames written to %3")
                     .arg(summary.Stopped ? tr("Stopped: ") : QString())
                     .arg(summary.Written)
                     .arg(OutputFolderName());
  if (summary.Failed > 0) text += tr(", %1 could not be written").arg(summary.Failed);
  if (!summary.Refusal.isEmpty()) TUserInterface::ShowMessage(summary.Refusal);
  Status->ShowProgress(text);
  // The timer's run told of each frame as it failed; a rendered run tells once.
  if (summary.Rendered && summary.Failed > 0) {
    QString box = QString::fromStdString(summary.FailureMessage);
    if (!summary.FirstFailure.empty())
      box += (box.isEmpty() ? QString() : QStringLiteral("\n")) +
             (summary.Failed == 1 ? tr("1 frame could not be written: %1")
                                  : tr("%1 frames could not be written; the first: %2").arg(summary.Failed))
                 .arg(QString::fromStdString(summary.FirstFailure));
    TUserInterface::ShowMessage(box);
  }
}

// A run of one frame, with both ends equal. The number is not clamped here; StartRun drops one
// that can't be started.
void TMorphFrame::GenerateOneFrame(std::int16_t frame, std::int16_t kind) {
  if (IsGenerating()) {
    CommandRefused();
    return;
  }
  if (!HasPicturesFor(kind)) return;
  StartRun(RunRequest(frame, frame, kind), false);
}

// Needs a live project, as it dereferences Mesh. The picture pointers may be null, so callers that
// start a run check HasPicturesFor first. CmRender replaces the timing afterwards.
TRunRequest TMorphFrame::RunRequest(int from, int to, std::int16_t kind) const {
  TRunRequest request =
      MakeRunRequest(StartView->Dib.get(), FinalView->Dib.get(), BackgroundView->Dib.get(), *Mesh, from, to, kind);
  request.Output.Dir = RunSettings.OutputDir.toStdString();
  request.Arithmetic = RunSettings.Arithmetic;
  request.Threads = 0;  // every core, for Render From..To
  return request;
}

// LastRun is replaced only after a successful start, so a refused one leaves the previous run's
// frames and folder in place.
void TMorphFrame::StartRun(const TRunRequest& request, bool rendered) {
  // A frame number from the tool box outside the project starts nothing, silently.
  if (!Startable(request)) return;
  // A start that is refused says why itself: another run's folder, or no memory.
  if (rendered ? ResultView->StartRendering(request) : ResultView->StartGenerating(request))
    LastRun = {request.From, request.To, request.Output.Dir};
}

// A missing background doesn't count. The kind affects only the caption, and one arg call fills
// both %1 markers, so the picture and its window get the same name.
bool TMorphFrame::HasPicturesFor(std::int16_t kind) {
  const bool start = StartView->Dib && !StartView->Dib->IsEmpty();
  const bool final = FinalView->Dib && !FinalView->Dib->IsEmpty();
  if (start && final) return true;
  const QString text = !start && !final ? QStringLiteral(
                                              "The Start and Final pictures are missing. Open them in their windows "
                                              "with File, Open Picture...")
                                        : QStringLiteral(
                                              "The %1 picture is missing. Open it in the %1 window with "
                                              "File, Open Picture...")
                                              .arg(start ? QStringLiteral("Final") : QStringLiteral("Start"));
  TUserInterface::ShowMessage(text, kind == MODE_WARP ? QStringLiteral("Warp") : QStringLiteral("Morph"));
  return false;
}

void TMorphFrame::StopResultRun() { ResultView->StopGenerating(); }

// A press and its drag are recorded as one change when the button is released.
void TMorphFrame::PickOrMovePoint(std::int16_t f, const TRect16& hit) {
  if (IsGenerating()) return CommandRefused();
  // The preview is pointed at the edited frame before the mesh changes, because the repaint caused
  // by that change calls Preview_->Changed().
  if (Preview_) Preview_->Follow(f);
  Mesh->PickOrMove(f, hit);
}

// Records nothing itself: a drag calls this repeatedly, and recording here would split one gesture
// into many undo steps.
void TMorphFrame::DragPoint(std::int16_t f, const TRect16& hit) {
  if (IsGenerating()) return CommandRefused();
  if (Preview_) Preview_->Follow(f);
  Mesh->MoveSelected(f, hit);
}

void TMorphFrame::AddOrPickPoint(std::int16_t f, const TRect16& hit) {
  if (IsGenerating()) return CommandRefused();
  if (Preview_) Preview_->Follow(f);
  Mesh->AddOrPick(f, hit);
  // Recorded at once, since adding or picking is complete with this one call and has no drag to
  // wait for.
  RecordEdit();
}

void TMorphFrame::DeletePoint() {
  if (IsGenerating()) return CommandRefused();
  Mesh->DeleteSelected();
  RecordEdit();
}

void TMorphFrame::DrawMesh(std::int16_t f, TDeviceContext& dc, std::int16_t width, std::int16_t height) {
  // A paint can still arrive once the project is gone while closing, or for a frame number the
  // project doesn't have; both draw no mesh.
  if (Mesh && f >= 0 && f < Mesh->FrameCount()) Mesh->Draw(f, dc, width, height);
}

// The project calls these, through the session, after every change it makes.
void TMorphFrame::RepaintFrames(std::int16_t from, std::int16_t to) {
  // The preview is told before the views are filtered, because it depends on the mesh even when no
  // view shows a changed frame. For 0 to 4, a view on frame 4 repaints and one on 5 doesn't.
  if (Preview_) Preview_->Changed();
  for (TFrameView* view : {StartView, FinalView, BackgroundView})
    if (view && view->GetFrame() >= from && view->GetFrame() <= to) view->Invalidate();
}

// Invalidates just the given area of the views on this frame, which keeps a small change from
// redrawing whole pictures.
void TMorphFrame::RepaintRect(std::int16_t frame, const TRect16& rect) {
  if (Preview_) Preview_->Changed();
  for (TFrameView* view : {StartView, FinalView, BackgroundView})
    if (view && view->GetFrame() == frame) view->InvalidateMeshRect(rect);
}

void TMorphFrame::RepaintShape(std::int16_t from, std::int16_t to, const TMeshShape& shape) {
  if (Preview_) Preview_->Changed();
  for (TFrameView* view : {StartView, FinalView, BackgroundView}) {
    if (!view) continue;
    const std::int16_t c = view->GetFrame();
    // The shape's bounds are looked up per frame, so each view gets the area for the frame it
    // shows. The test against Frames keeps Bounds from being asked for a frame past the project's
    // end when the range reaches further.
    if (c >= from && c <= to && (c < Frames)) view->InvalidateMeshRect(shape.Bounds(c));
  }
}

void TMorphFrame::SetViewFrames(std::int16_t f) {
  for (TFrameView* view : {StartView, FinalView, BackgroundView})
    if (view) view->SetFrame(f);
}

}  // namespace quelvane

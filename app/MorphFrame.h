// The main frame: an MDI frame with the menu, owning the project, the tool
// box and the four picture windows, and answering the program's commands.
#pragma once

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/ExportVideoDialog.h"
#include "app/ProjectSession.h"
#include "app/SmallDialogs.h"
#include "app/ViewHost.h"
#include "project/MorphMesh.h"
#include "qt/image/PictureWindow.h"
#include "qt/platform/WindowMessage.h"
#include "render/RunRequest.h"
#include "resources/CommandIds.h"

class QMdiArea;
class QMenu;
class Ui_COMMANDS;

namespace quelvane {

class TFrameView;
class TLivePreview;
class TResultWindow;
struct TRunSummary;
class TStatusLine;
class TToolWnd;

// The session's project as the frame's code reaches it, by the name it has
// always had: null once the program is closing. It owns nothing.
class TSessionMesh {
 public:
  explicit TSessionMesh(const TProjectSession& session) : Session(session) {}
  TMorphMesh* get() const { return Session.Mesh(); }
  TMorphMesh* operator->() const { return get(); }
  TMorphMesh& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  const TProjectSession& Session;
};

class TMorphFrame : public QMainWindow, public TMeshOwner, public TViewHost {
  Q_OBJECT

  // First: the mesh below reads it.
  TProjectSession Session_{this};

 public:
  static constexpr std::int16_t InitialFrames = TProjectSession::InitialFrames;

  explicit TMorphFrame(const QString& title);
  ~TMorphFrame() override;

  TFrameView* StartView = nullptr;
  TFrameView* FinalView = nullptr;
  TFrameView* BackgroundView = nullptr;
  TResultWindow* ResultView = nullptr;
  TToolWnd* ToolBox = nullptr;
  const TSessionMesh Mesh{Session_};

  // The help file beside the executable at modulePath.
  static QString BuildHelpPath(const QString& modulePath);

  const QString& HelpFile() const { return HelpPath; }
  // Loads a project file into the current project, as File/Open does once a
  // file is chosen. False when refused by the busy state or unreadable; then
  // reason, if given, says why the file was refused (empty when busy).
  bool OpenProject(const QString& path, std::string* reason = nullptr);
  // The same, telling the user why a file was refused, as File/Open does;
  // told, if given, gets what the message said: its caption, then its text.
  bool OpenProjectSayingWhy(const QString& path, std::string* told = nullptr);

  // The project: its mesh, file, undo steps and recovery copy.
  TProjectSession& Session() { return Session_; }
  // The project's file, empty before it has one, and whether the project
  // differs from it (or, without one, from the project New made).
  const QString& ProjectFile() const { return Session_.File(); }
  bool IsModified() const { return Session_.IsModified(); }
  // Asks "Save changes to the project?" when it has unsaved changes; false
  // when the user cancels or the save fails: the project must then stay.
  bool MayDiscardChanges();
  // The folder the frames are written to, as the user reads it.
  QString OutputFolderName() const;
  // The folder every run writes its frames to, as Config, Output folder
  // chose it; empty: the current directory. Each run takes it at its start.
  const QString& OutputFolder() const { return RunSettings.OutputDir; }
  void SetOutputFolder(const QString& dir) { RunSettings.OutputDir = dir; }
  // How every run maps pixels into the pictures, as Config, Original
  // arithmetic chose it (unchecked: precise); remembered between sessions.
  TArithmetic Arithmetic() const { return RunSettings.Arithmetic; }
  void SetArithmetic(TArithmetic arithmetic);

  // Keeps a recovery copy of the project in directory (beyond the original
  // program; see RecoveryFile.h), first offering back one that a crashed run
  // left there. Nothing is kept while another running program keeps its own.
  void KeepRecovery(const QString& directory, int delayMs);
  TRecoveryFile* Recovery() const { return Session_.Recovery(); }

  // A run of frames from .. to (0-based) as kind, of the views' pictures,
  // the project and the run settings: every run starts from one of these,
  // and so does every frame of the preview.
  TRunRequest RunRequest(int from, int to, std::int16_t kind) const;

  // The Result window's live preview (beyond the original); none once the
  // frame is shutting down.
  TLivePreview* Preview() const { return Preview_.get(); }

  QMdiArea* Client() const { return ClientArea; }
  // Menu commands go to the active child first, then to the frame.
  void DispatchCommand(int id);
  bool Dispatch(unsigned message, WPARAM wParam, LPARAM lParam, LPARAM* result = nullptr);
  QAction* MenuAction(int command) const;

  // TViewHost
  bool IsPlaying() const override { return Playing != 0; }
  std::int16_t FrameCount() const override { return Frames; }
  void PlayingStarted() override { ++Playing; }
  void PlayingStopped() override { --Playing; }
  void GeneratingRaised() override;
  void GeneratingLowered() override;
  TPictureWindow* ActiveChild() const override;
  void PickOrMovePoint(std::int16_t f, const TRect16& hit) override;
  void DragPoint(std::int16_t f, const TRect16& hit) override;
  void AddOrPickPoint(std::int16_t f, const TRect16& hit) override;
  void DeletePoint() override;
  void DragEnded() override;
  void GenerationProgressed() override;
  void DrawMesh(std::int16_t f, TDeviceContext& dc, std::int16_t width, std::int16_t height) override;

  // TMeshOwner
  void RepaintFrames(std::int16_t from, std::int16_t to) override;
  void RepaintRect(std::int16_t frame, const TRect16& rect) override;
  void RepaintShape(std::int16_t from, std::int16_t to, const TMeshShape& shape) override;
  void SetViewFrames(std::int16_t f);

  // TPictureHost
  bool IsGenerating() const override { return Generating != 0; }
  QWidget* FrameWindow() override { return this; }
  void CommandRefused() override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // However the frame is closed, it ends the program as Exit does, once the
  // question about unsaved changes let it.
  void closeEvent(QCloseEvent* event) override;
  // A project file dropped on the frame opens as File/Open would open it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void SetupWindow();
  QMdiSubWindow* AddChild(TPictureWindow* window);
  void BindMenu();
  void UpdateWindowMenu();
  void ArrangeIcons();
  void ChildActivated(QMdiSubWindow* window);
  // At the client's top right where that hides no child's title bar, else
  // as near below it, or along the left side, as such a place is found.
  void PlaceToolBox();

  void CmFileNew();
  void CmFileOpen();
  void CmFileSave();
  // Writes the project to its file, or to one the user chooses when asked
  // to or when it has none; false when cancelled or not written.
  bool SaveProject(bool chooseFile);
  // The frame's dialogs for the session's save question.
  TProjectSession::TAsk SaveQuestions();
  void CmExit();
  void CmAbout();
  void CmHelpIndex();
  void CmMorph(std::int16_t kind);
  void CmRender();
  void CmOutputFolder();
  void CmOriginalArithmetic();
  // The arithmetic the settings remember; precise when they hold none.
  static TArithmetic StoredArithmetic();
  void ShowRenderProgress(int done, int total);
  void ShowRunEnded(const TRunSummary& summary);
  QString ProjectDropped(const QDropEvent* event) const;
  void CmExportVideo();
  void CmResolution();
  void CmPointSize();
  void CmColor(int command);
  void GenerateOneFrame(std::int16_t frame, std::int16_t kind);
  // Starts the request on the Result window's timer, or rendered at once on
  // every core; a refused start says why.
  void StartRun(const TRunRequest& request, bool rendered);
  void StopResultRun();
  // Ends a run and any playing while every window is still whole, closes the
  // help window and lets the project go.
  void ShutDown();
  LPARAM WMQueryNewPalette();
  LPARAM WMPaletteChanged(WPARAM changedBy);

  // The preview's commands, remembered between runs.
  void BindPreview();
  void CmLivePreview();
  void CmPreviewWarp();
  void CmPlayPreview();

  // Undo and redo over snapshots of the project's bytes.
  void BindEditing();
  void RecordEdit() { Session_.RecordEdit(); }
  void CmEditUndo();
  void CmEditRedo();
  void Restore(bool undo);
  void AdoptFrameCount();
  void UpdateProjectState();
  // Triangulate, Add border points, Find face points, Check mesh.
  void BindAutoMesh();
  void CmTriangulate();
  void CmBorderPoints();
  void CmFacePoints();
  void CmCheckMesh();
  // "A morph is running", "A view is playing", ...; empty when idle.
  QString BusyReason() const;
  // Morph and warp need both pictures; says which is missing.
  bool HasPicturesFor(std::int16_t kind);

  // The busy counts: runs being generated (0 or 1) and views playing.
  std::int16_t Generating = 0;
  std::int16_t Playing = 0;
  QString HelpPath;
  std::int16_t Frames = InitialFrames;
  std::unique_ptr<TStatusLine> Status;

  std::unique_ptr<Ui_COMMANDS> Ui;
  QMdiArea* ClientArea = nullptr;
  QMenu* WindowMenu = nullptr;
  QList<QAction*> WindowListActions;
  TResponseTable Responses;
  std::map<int, std::function<void()>> CommandResponses;
  QPointer<QMdiSubWindow> LastActive;
  bool Tiled = false;
  // What Render From..To asked for last; Frames 0: the project's own.
  TRenderChoice RenderChoice = [] {
    TRenderChoice c;
    c.Frames = 0;
    return c;
  }();
  // What every run takes from the program's settings.
  struct TRunSettings {
    QString OutputDir;
    TArithmetic Arithmetic = TArithmetic::Precise;
  } RunSettings;
  // The frames the last run was asked for, 0-based; From < 0: no run yet.
  struct TRunFrames {
    int From = -1, To = -1;
    std::string Dir;
  } LastRun;
  TVideoExportChoice VideoExport;  // File, Export video's last choice
  std::unique_ptr<TLivePreview> Preview_;
};

}  // namespace quelvane

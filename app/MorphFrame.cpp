/*
 * Builds the main window and routes what happens in it. Menu actions and posted WM_COMMAND
 * messages meet in DispatchCommand, which offers each id to the active child before the frame's
 * own table. Other posted messages go through Responses. The frame makes the tool box, the Result
 * window and the three views, and keeps plain pointers to them. Shutting down follows a fixed
 * order, because runs, plays and the preview use the views and the project until they are stopped.
 */
#include "app/MorphFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <vector>

#include "app/FrameView.h"
#include "app/LivePreview.h"
#include "app/ProjectFile.h"
#include "app/ResultWindow.h"
#include "app/SmallDialogs.h"
#include "app/StatusLine.h"
#include "app/ToolWnd.h"
#include "qt/platform/FileDrop.h"
#include "qt/platform/HelpViewer.h"
#include "ui_COMMANDS.h"

namespace quelvane {
namespace {

constexpr char HelpFileName[] = "quelvane.hlp";

// An MDI child frame that closes only when its window agrees.
class TChildFrame : public QMdiSubWindow {
 public:
  using QMdiSubWindow::QMdiSubWindow;

 protected:
  // The picture window inside has the say: TAnimWindow's CanClose answers false, which keeps its
  // child frame open.
  void closeEvent(QCloseEvent* event) override {
    auto* window = qobject_cast<TPictureWindow*>(widget());
    if (window && !window->CanClose()) {
      event->ignore();
      return;
    }
    QMdiSubWindow::closeEvent(event);
  }
};

}  // namespace

TMorphFrame::TMorphFrame(const QString& title) : Ui(std::make_unique<Ui_COMMANDS>()) {
  Ui->setupUi(this);
  setWindowTitle(title);
  setWindowIcon(QIcon(QStringLiteral(":/Tuvo.png")));
  HelpPath = BuildHelpPath(QCoreApplication::applicationFilePath());
  // Set before SetupWindow, which puts the Final view at frame Frames - 1.
  Frames = InitialFrames;
  ClientArea = new QMdiArea(this);
  ClientArea->setObjectName(QStringLiteral("MDIClient"));
  setCentralWidget(ClientArea);
  connect(ClientArea, &QMdiArea::subWindowActivated, this, &TMorphFrame::ChildActivated);
  BindMenu();
  SetArithmetic(StoredArithmetic());

  // Posted commands, such as the accelerator keys TMorphApp posts, take the same path as menu
  // commands.
  Responses.Add(WM_COMMAND, [this](WPARAM w, LPARAM) {
    DispatchCommand(static_cast<int>(w));
    return LPARAM{0};
  });
  Responses.Add(WM_QUERYNEWPALETTE, [this](WPARAM, LPARAM) { return WMQueryNewPalette(); });
  Responses.Add(WM_PALETTECHANGED, [this](WPARAM w, LPARAM) { return WMPaletteChanged(w); });
  Responses.Add(WM_MORPHFRAME, [this](WPARAM w, LPARAM) {
    GenerateOneFrame(static_cast<std::int16_t>(w), MODE_MORPH);
    return LPARAM{0};
  });
  Responses.Add(WM_WARPFRAME, [this](WPARAM w, LPARAM) {
    GenerateOneFrame(static_cast<std::int16_t>(w), MODE_WARP);
    return LPARAM{0};
  });
  Responses.Add(WM_STOP, [this](WPARAM, LPARAM) {
    // Preview playing and a run are separate activities, so the stop message has to check for
    // both.
    if (Preview_) Preview_->StopPlaying();
    if (IsGenerating()) StopResultRun();
    return LPARAM{0};
  });
  // The two words of l are passed to Interpolate, low word first. A run in progress refuses the
  // change, and without a mesh nothing happens.
  Responses.Add(WM_INTERPOLATE, [this](WPARAM, LPARAM l) {
    if (IsGenerating()) {
      CommandRefused();
    } else if (Mesh) {
      Mesh->Interpolate(static_cast<std::int16_t>(LowWord(l)), static_cast<std::int16_t>(HighWord(l)));
      RecordEdit();
    }
    return LPARAM{0};
  });

  // DispatchCommand looks here only after the active child has declined the id, so a child can
  // take over any of these commands while it is active.
  CommandResponses = {
      {CM_FILENEW, [this] { CmFileNew(); }},
      {CM_FILEOPEN, [this] { CmFileOpen(); }},
      {CM_FILESAVE, [this] { CmFileSave(); }},
      {CM_FILESAVEAS, [this] { CmFileSave(); }},
      {CM_EXIT, [this] { CmExit(); }},
      {CM_EXPORTVIDEO, [this] { CmExportVideo(); }},
      {CM_ABOUT, [this] { CmAbout(); }},
      {CM_HELPINDEX, [this] { CmHelpIndex(); }},
      {CM_MORPH, [this] { CmMorph(MODE_MORPH); }},
      {CM_WARP, [this] { CmMorph(MODE_WARP); }},
      {CM_RENDER, [this] { CmRender(); }},
      {CM_OUTPUTFOLDER, [this] { CmOutputFolder(); }},
      {CM_ORIGINALARITHMETIC, [this] { CmOriginalArithmetic(); }},
      {CM_RESOLUTION, [this] { CmResolution(); }},
      {CM_POINTSIZE, [this] { CmPointSize(); }},
      {CM_POINTCOLOR, [this] { CmColor(CM_POINTCOLOR); }},
      {CM_SELCOLOR, [this] { CmColor(CM_SELCOLOR); }},
      {CM_LINECOLOR, [this] { CmColor(CM_LINECOLOR); }},
      {CM_CASCADECHILDREN, [this] { ClientArea->cascadeSubWindows(); }},
      {CM_TILECHILDREN,
       [this] {
         ClientArea->tileSubWindows();
         // Tiling moves the title bars that PlaceToolBox keeps clear of, so the box is placed
         // again unless the user has chosen its position.
         if (!ToolBox->MovedByUser()) PlaceToolBox();
       }},
      {CM_ARRANGEICONS, [this] { ArrangeIcons(); }},
  };
  BindEditing();
  resize(1024, 768);
  setAcceptDrops(true);
  statusBar();
  SetupWindow();
  // Comes after SetupWindow because a TLivePreview copies the view pointers and connects to the
  // views when it is constructed.
  BindPreview();
}

TMorphFrame::~TMorphFrame() {
  // The session's signals are cut off first so that closing it in ShutDown doesn't call back into
  // a frame being destroyed.
  disconnect(&Session_, nullptr, this, nullptr);
  ShutDown();
  Preview_.reset();
  // The windows go first: they refer to the frame and the project.
  disconnect(ClientArea, nullptr, this, nullptr);
  // Deleting a child can make the area activate another one. With the connection gone and
  // LastActive cleared, ChildActivated can't reach a window already deleted.
  LastActive = nullptr;
  // A run on other threads reads the views' pictures until it has ended.
  if (ResultView) {
    disconnect(ResultView, nullptr, this, nullptr);
    ResultView->StopGenerating();
  }
  // The list is a copy, so deleting the children doesn't disturb the loop. Each child frame owns
  // its picture window and takes it along, which is why the view pointers are nulled afterwards.
  const auto children = ClientArea->subWindowList();
  for (QMdiSubWindow* child : children) delete child;
  StartView = FinalView = BackgroundView = nullptr;
  ResultView = nullptr;
}

QString TMorphFrame::BuildHelpPath(const QString& modulePath) {
  // The directory part ends at the last separator; none leaves the name
  // whole. A path's first character counts too: "/" is the root here.
  int cut = -1;
  for (int i = static_cast<int>(modulePath.size()) - 1; i >= 0; --i) {
    if (modulePath[i] == QLatin1Char('/') || modulePath[i] == QLatin1Char('\\') || modulePath[i] == QLatin1Char(':')) {
      cut = i;
      break;
    }
  }
  // cut + 1 keeps the separator: "/opt/quelvane/quelvane" has its last one at 13, so the first 14
  // characters, "/opt/quelvane/", are kept and the help file's name follows. "C:tool" gives
  // "C:quelvane.hlp".
  const QString dir = cut >= 0 ? modulePath.left(cut + 1) : modulePath;
  return dir + QLatin1String(HelpFileName);
}

QMdiSubWindow* TMorphFrame::AddChild(TPictureWindow* window) {
  auto* frame = new TChildFrame;
  frame->setWidget(window);
  // Closing must not delete the child, since the frame keeps plain pointers to the windows and
  // deletes the children itself in its destructor.
  frame->setAttribute(Qt::WA_DeleteOnClose, false);
  ClientArea->addSubWindow(frame);
  window->AttachTo(frame);
  frame->resize(360, 280);
  frame->show();
  return frame;
}

void TMorphFrame::SetupWindow() {
  ToolBox = new TToolWnd(*this, QStringLiteral("ToolBox"));
  ToolBox->show();
  ResultView = new TResultWindow(*this, "Result");
  ResultView->setObjectName(QStringLiteral("Result"));
  AddChild(ResultView);
  connect(ResultView, &TResultWindow::RenderProgress, this, &TMorphFrame::ShowRenderProgress);
  connect(ResultView, &TResultWindow::RunEnded, this, &TMorphFrame::ShowRunEnded);
  FinalView = new TFrameView(*this, "Final");
  FinalView->setObjectName(QStringLiteral("Final"));
  AddChild(FinalView);
  // The Final view starts at the project's last frame: with Frames 30 it holds frame 29, which its
  // caption shows as 30.
  FinalView->SetFrame(static_cast<std::int16_t>(Frames - 1));
  BackgroundView = new TFrameView(*this, "Background");
  BackgroundView->setObjectName(QStringLiteral("Background"));
  AddChild(BackgroundView);
  StartView = new TFrameView(*this, "Start");
  StartView->setObjectName(QStringLiteral("Start"));
  AddChild(StartView);
  ClientArea->tileSubWindows();
  ClientArea->setActiveSubWindow(StartView->SubWindow());
}

void TMorphFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window can be shown again later, for instance after being minimized; the flag keeps that
  // from undoing the user's arrangement.
  if (Tiled) return;
  // The client has its real size only now; tile as the menu's Tile does.
  Tiled = true;
  ClientArea->tileSubWindows();
  ClientArea->setActiveSubWindow(StartView->SubWindow());
  // Follows the tiling because the search for a free spot reads the children's current positions.
  PlaceToolBox();
  ToolBox->raise();
}

void TMorphFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The layout has given the client its new place by now. A box the user
  // never moved goes where it went at start-up, as far as the children allow.
  if (!ToolBox) return;
  // Before the first show, or once the user has moved the box, only the area it may occupy is
  // updated.
  if (Tiled && !ToolBox->MovedByUser()) {
    PlaceToolBox();
  } else {
    ToolBox->SetArea(ClientArea->geometry());
  }
}

// Looks for a spot where the tool box covers no child's title bar. It tries the right edge from
// the top down in steps of 4 pixels, then the left edge the same way. If neither has room, the box
// goes to the top right corner regardless.
void TMorphFrame::PlaceToolBox() {
  const QRect client = ClientArea->geometry();
  ToolBox->SetArea(client);
  std::vector<QRect> titleBars;
  for (QMdiSubWindow* child : ClientArea->subWindowList()) {
    QStyleOptionTitleBar option;
    option.initFrom(child);
    const int height = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, child);
    const int frame = child->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, child);
    // A child's geometry is relative to the area's viewport, while the box is placed in the main
    // window's coordinates; mapTo brings both into the same system before they are compared.
    const QRect shown(ClientArea->viewport()->mapTo(this, child->geometry().topLeft()), child->size());
    titleBars.push_back(QRect(shown.topLeft(), QSize(shown.width(), height + frame)));
  }
  const auto clear = [&](const QRect& box) {
    return std::none_of(titleBars.begin(), titleBars.end(), [&](const QRect& bar) { return bar.intersects(box); });
  };
  constexpr int Margin = 8;
  const QSize size = ToolBox->size();
  // QRect's right() is the last column inside, hence the + 1: a client from 0 to 999 and a box 100
  // wide give x = 1000 - 100 - 8 = 892.
  const QPoint topRight(client.right() + 1 - size.width() - Margin, client.top() + Margin);
  for (const int x : {topRight.x(), client.left() + Margin})
    for (int y = topRight.y(); y + size.height() <= client.bottom() + 1; y += 4)
      if (clear(QRect(QPoint(x, y), size))) {
        ToolBox->MoveWithin(QPoint(x, y));
        return;
      }
  ToolBox->MoveWithin(topRight);
}

void TMorphFrame::BindMenu() {
  for (QAction* action : findChildren<QAction*>()) {
    const QVariant command = action->property("command");
    // The command id is a dynamic property of the action. Actions without one, such as those that
    // only open a submenu, are left unconnected.
    if (!command.isValid()) continue;
    const int id = command.toInt();
    connect(action, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
  }
  WindowMenu = Ui->MenuWindow;
  connect(WindowMenu, &QMenu::aboutToShow, this, &TMorphFrame::UpdateWindowMenu);
}

// Gives null when no action carries the command, so the result needs a check before use.
QAction* TMorphFrame::MenuAction(int command) const {
  for (QAction* action : findChildren<QAction*>())
    if (action->property("command").toInt() == command) return action;
  return nullptr;
}

// The "&Window" popup ends with the list of the children.
void TMorphFrame::UpdateWindowMenu() {
  // The list is rebuilt whenever the menu is about to show, so its titles, check mark and captured
  // child pointers match the children present at that moment.
  for (QAction* a : WindowListActions) {
    WindowMenu->removeAction(a);
    delete a;
  }
  WindowListActions.clear();
  int n = 1;
  for (QMdiSubWindow* child : ClientArea->subWindowList()) {
    // The number doubles as the keyboard mnemonic: a first child titled "Start:1" becomes "&1
    // Start:1".
    auto* a = new QAction(QStringLiteral("&%1 %2").arg(n++).arg(child->windowTitle()), WindowMenu);
    a->setCheckable(true);
    a->setChecked(child == ClientArea->activeSubWindow());
    connect(a, &QAction::triggered, this, [this, child] { ClientArea->setActiveSubWindow(child); });
    WindowMenu->addAction(a);
    WindowListActions.push_back(a);
  }
}

// Lines the minimized children up along the bottom edge from the left: two of them 160 wide land
// at x 0 and 160. Other children stay where they are.
void TMorphFrame::ArrangeIcons() {
  int x = 0;
  for (QMdiSubWindow* child : ClientArea->subWindowList()) {
    if (!child->isMinimized()) continue;
    child->move(x, ClientArea->viewport()->height() - child->height());
    x += child->width();
  }
}

// Null when no child is active or the active one holds no picture window; callers test for it.
TPictureWindow* TMorphFrame::ActiveChild() const {
  QMdiSubWindow* active = ClientArea->activeSubWindow();
  return active ? qobject_cast<TPictureWindow*>(active->widget()) : nullptr;
}

void TMorphFrame::ChildActivated(QMdiSubWindow* window) {
  // The area can report the same window again, and acting on that would deactivate and reactivate
  // it for nothing. On a real change the old window is deactivated before the new one is
  // activated; window is null when no child is active.
  if (window == LastActive) return;
  if (LastActive)
    if (auto* old = qobject_cast<TPictureWindow*>(LastActive->widget())) old->Activate(false);
  LastActive = window;
  if (window)
    if (auto* now = qobject_cast<TPictureWindow*>(window->widget())) now->Activate(true);
  // The preview shows the frame of the view moved to.
  if (window && Preview_)
    if (auto* view = qobject_cast<TFrameView*>(window->widget())) Preview_->Follow(view->GetFrame());
}

void TMorphFrame::DispatchCommand(int id) {
  // A child that handles the id ends the search. An id that neither the child nor the table knows
  // is dropped silently.
  if (TPictureWindow* child = ActiveChild())
    if (child->Command(id)) return;
  const auto it = CommandResponses.find(id);
  if (it != CommandResponses.end()) it->second();
}

bool TMorphFrame::Dispatch(unsigned message, WPARAM wParam, LPARAM lParam, LPARAM* result) {
  return Responses.Dispatch(message, wParam, lParam, result);
}

bool TMorphFrame::event(QEvent* e) {
  // Posted messages arrive as Qt events; those that Responses handles stop here and the rest get
  // the normal window handling.
  if (DispatchPosted(e, Responses)) return true;
  return QMainWindow::event(e);
}

// An empty string means the drop is refused. Drag and drop handlers both ask here, so what the
// pointer promises during the drag matches what the drop does, unless the frame becomes busy in
// between.
QString TMorphFrame::ProjectDropped(const QDropEvent* e) const {
  // Refused while busy, as Open is (the file then would not be read).
  if (IsBusy()) return {};
  const QString path = DroppedFile(e->mimeData());
  return IsProjectFile(path) ? path : QString();
}

void TMorphFrame::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

void TMorphFrame::dragMoveEvent(QDragMoveEvent* e) { AnswerDrag(e, ProjectDropped(e)); }

void TMorphFrame::dropEvent(QDropEvent* e) {
  // Unsaved changes are asked about only when a project is really being taken, not while it is
  // dragged over the window.
  TakeDrop(e, ProjectDropped(e), this, [this](const QString& path) {
    if (MayDiscardChanges()) OpenProjectSayingWhy(path);
  });
}

LPARAM TMorphFrame::WMQueryNewPalette() {
  TPictureWindow* child = ActiveChild();
  if (!child) return 0;
  ToolBox->raise();
  // Stays 0 if the child has no handler for the message.
  LPARAM result = 0;
  child->Dispatch(WM_QUERYNEWPALETTE, 0, 0, &result);
  return result;
}

LPARAM TMorphFrame::WMPaletteChanged(WPARAM changedBy) {
  TPictureWindow* active = ActiveChild();
  if (!active) return 0;
  // The active child gets the message before the others, and the loop leaves it out so that it
  // isn't told twice.
  active->Dispatch(WM_PALETTECHANGED, changedBy, 0);
  for (QMdiSubWindow* child : ClientArea->subWindowList())
    if (auto* w = qobject_cast<TPictureWindow*>(child->widget()); w && w != active)
      w->Dispatch(WM_PALETTECHANGED, changedBy, 0);
  return 0;
}

void TMorphFrame::CmHelpIndex() { THelpViewer::WinHelp(HelpPath, HELP_INDEX); }

void TMorphFrame::CmAbout() {
  TAboutDialog about(this);
  about.Execute();
}

void TMorphFrame::CmExit() { close(); }

void TMorphFrame::closeEvent(QCloseEvent* event) {
  // Asked before anything is stopped, so a user who cancels keeps the window with its run, plays
  // and preview still going.
  if (!MayDiscardChanges()) {
    event->ignore();
    return;
  }
  ShutDown();
  QMainWindow::closeEvent(event);
  // Nothing else of the program's may keep it running unseen.
  QCoreApplication::quit();
}

// Runs on closing and again from the destructor, so each step has to bear a second call: a run is
// stopped only if one is going, StopPlaying returns when nothing plays, and resetting an empty
// Preview_ does nothing.
void TMorphFrame::ShutDown() {
  THelpViewer::WinHelp(HelpPath, HELP_QUIT);
  // A run still going would draw from the project after it is gone, and a
  // run or a play ended later would write captions of half-destroyed windows.
  if (IsGenerating()) StopResultRun();
  for (TFrameView* view : {StartView, FinalView, BackgroundView})
    if (view) view->StopPlaying();
  // A frame being drawn for the preview ends first; nothing more is drawn.
  Preview_.reset();
  // The session closes last, after the run, the plays and the preview that depend on the project
  // have ended.
  Session_.Close();
}

}  // namespace quelvane

// The live preview in the Result window: a drag in a view shows the batch
// renderer's frame for the edited project, runs make the same files with the
// preview on or off, nothing is drawn for it while a run goes, drag steps
// made while a frame is drawn come to one frame, the newest, and Exit during
// a frame ends cleanly. Also the latency from a drag step to its picture.
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "app/LivePreview.h"
#include "platform/ByteSink.h"
#include "platform/Units.h"
#include "render/BatchRenderer.h"
#include "render/TargaFile.h"
#include "tests/app/GuiFixture.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane {
namespace {

const QString Examples = QStringLiteral(QUELVANE_EXAMPLES);

QByteArray PictureBytes(const TDib& picture) {
  TMemorySink sink;
  TTargaFile::WriteTo(sink, picture);
  return QByteArray::fromStdString(sink.Bytes());
}

// A grid of cells × cells squares over the whole picture, its inner points
// jittered from frame to frame; saved, and opened as File, Open would.
bool OpenGrid(TMorphFrame& f, const QTemporaryDir& dir, int cells, std::int16_t frames) {
  test::MeshBuilder b(frames);
  b.Grid(cells + 1, cells + 1, MESH_UNIT / cells / 4, 7);
  const QString path = dir.filePath("grid.mrf");
  return b.Mesh->Save(path.toStdString()) && f.OpenProject(path);
}

void OpenPictures(TMorphFrame& f, bool background) {
  f.StartView->LoadPicture(Examples + "/start24.bmp");
  f.FinalView->LoadPicture(Examples + "/final24.bmp");
  if (background) f.BackgroundView->LoadPicture(Examples + "/start8.bmp");
}

// Where point i of the project lies in the view's client area.
QPoint PointInView(TFrameView& view, const TMorphMesh& mesh, int i) {
  const TCtrlPoint& at = mesh.Point(i).At(view.GetFrame());
  return QPoint(MeshToPixel(at.X, view.ZoomWidth) - view.XPos(), MeshToPixel(at.Y, view.ZoomHeight) - view.YPos());
}

// The requests sent so far shown, nothing drawn or waiting.
bool WaitShown(TMorphFrame& f) {
  TLivePreview& p = *f.Preview();
  return QTest::qWaitFor(
      [&] { return !p.RequestDue() && p.LastSent() > 0 && p.LastShown() == p.LastSent() && !p.Renderer().Busy(); },
      20000);
}

// A left drag in the view from point i by (dx, dy) in steps, each step its own
// event-loop turn, as mouse moves come.
void Drag(TFrameView& view, const TMorphMesh& mesh, int i, QPoint by, int steps) {
  QWidget* vp = view.viewport();
  const QPoint from = PointInView(view, mesh, i);
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
  for (int s = 1; s <= steps; ++s) {
    QTest::mouseMove(vp, from + by * s / steps);
    QApplication::processEvents();
  }
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, from + by);
  test::Gui::Settle();
}

// The project as it is now, its frame (counted from 1) rendered by
// quelvane-render at the output resolution; empty when it failed.
QByteArray ToolFrame(TMorphFrame& f, const QTemporaryDir& dir, int frame, bool warp, bool background) {
  const QString project = dir.filePath("edited.mrf");
  if (!f.Mesh->Save(project.toStdString())) return {};
  const QString out = dir.filePath("tool");
  QDir(out).removeRecursively();
  QStringList args{"-s",     Examples + "/start24.bmp",
                   "-f",     Examples + "/final24.bmp",
                   "--from", QString::number(frame),
                   "--to",   QString::number(frame),
                   "--size", QStringLiteral("%1x%2").arg(f.ResultView->Dib->Width()).arg(f.ResultView->Dib->Height()),
                   "-o",     out,
                   "-q"};
  if (background) args << "-b" << Examples + "/start8.bmp";
  if (warp) args << "--warp";
  if (f.Arithmetic() == TArithmetic::Original)
    args << "--arithmetic"
         << "original";
  args << project;
  QProcess tool;
  tool.start(QStringLiteral(QUELVANE_RENDER_TOOL), args);
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  return test::Contents(QDir(out).filePath(QString::asprintf("%08d.tga", frame - 1)));
}

// The timer's run without its 25 ms between steps: the same steps.
void RunTicks(TMorphFrame& f) {
  while (f.IsGenerating()) f.ResultView->Dispatch(WM_TIMER, GENERATOR_TIMER_ID, 0);
}

// A drawing that holds its first frame until Release, then draws as the
// program does, counting what it was given.
class GatedDrawing {
 public:
  GatedDrawing() : Mesh(TMorphMesh::Create(nullptr, 1)) {}
  ~GatedDrawing() { Release(); }
  TPreviewRenderer::TDraw Drawing() {
    return [this](const TPreviewRequest& r, TDib24& picture) {
      {
        std::unique_lock lock(Guard);
        ++Calls;
        Opened.wait(lock, [this] { return Open; });
      }
      return DrawPreviewFrame(r, *Mesh, picture);
    };
  }
  void Release() {
    std::lock_guard lock(Guard);
    Open = true;
    Opened.notify_all();
  }
  int CallsSoFar() {
    std::lock_guard lock(Guard);
    return Calls;
  }

 private:
  std::shared_ptr<TMorphMesh> Mesh;
  std::mutex Guard;
  std::condition_variable Opened;
  bool Open = false;
  int Calls = 0;
};

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TMorphMesh::PointSize = TMorphMesh::DefaultPointSize; }

  void aDragShowsTheBatchRenderersFrameForTheEditedProject_data() {
    QTest::addColumn<bool>("warp");
    QTest::addColumn<bool>("background");
    QTest::newRow("morph") << false << false;
    QTest::newRow("warp, chosen in the menu") << true << false;
    QTest::newRow("morph over a background") << false << true;
    QTest::newRow("morph, original arithmetic") << false << false;
  }

  void aDragShowsTheBatchRenderersFrameForTheEditedProject() {
    QFETCH(bool, warp);
    QFETCH(bool, background);
    QTemporaryDir dir;
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // On by default, as a morph.
    QVERIFY(f.MenuAction(CM_LIVEPREVIEW)->isChecked());
    QVERIFY(!f.MenuAction(CM_PREVIEWWARP)->isChecked());
    if (warp) {
      test::ChooseMenu(&f, "&Animator", "Preview &as warp");
      QVERIFY(f.MenuAction(CM_PREVIEWWARP)->isChecked());
    }
    if (QString(QTest::currentDataTag()).contains("original")) f.DispatchCommand(CM_ORIGINALARITHMETIC);
    OpenPictures(f, background);
    QVERIFY(OpenGrid(f, dir, 3, 30));
    gui.Answer = test::Type({{ID_X, "160"}, {ID_Y, "96"}});
    f.DispatchCommand(CM_RESOLUTION);
    const QByteArray resultBefore = PictureBytes(*f.ResultView->Dib);

    // The middle point of the top left cell's corner, dragged in the Final view.
    TFrameView& view = *f.FinalView;
    f.Client()->setActiveSubWindow(view.SubWindow());
    Drag(view, *f.Mesh, 5, QPoint(17, 9), 6);
    QVERIFY(f.Mesh->Point(5).At(29).X != f.Mesh->Point(5).At(28).X);
    QVERIFY(WaitShown(f));
    QVERIFY(f.ResultView->PreviewShown());
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Preview:30"));
    const QByteArray tool = ToolFrame(f, dir, 30, warp, background);
    QVERIFY(!tool.isEmpty());
    QCOMPARE(tool.size(), 18 + 160 * 96 * 3);
    QVERIFY(PictureBytes(*f.ResultView->PreviewPicture()) == tool);
    // The Result picture is untouched; the window paints the preview.
    QVERIFY(PictureBytes(*f.ResultView->Dib) == resultBefore);
    QCOMPARE(f.ResultView->ShownPicture(), static_cast<const TDib*>(f.ResultView->PreviewPicture()));

    // Moving to the Start view shows frame 1 of the same project.
    f.Client()->setActiveSubWindow(f.StartView->SubWindow());
    QVERIFY(WaitShown(f));
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Preview:1"));
    QVERIFY(PictureBytes(*f.ResultView->PreviewPicture()) == ToolFrame(f, dir, 1, warp, background));
    QVERIFY(gui.Messages.isEmpty());
  }

  // Every change the preview is drawn from draws it again, as the batch
  // renderer draws that frame of the project as it is now; the view was
  // moved to its frame with the tool box's frame field.
  void everyChangeDrawsThePreviewAgain_data() {
    QTest::addColumn<QString>("change");
    for (const char* c : {"drag", "triangle made", "triangle deleted", "Interpolate", "undo", "Background opened",
                          "Start opened", "resolution", "warp chosen", "original arithmetic chosen"})
      QTest::newRow(c) << QString::fromLatin1(c);
  }

  void everyChangeDrawsThePreviewAgain() {
    QFETCH(QString, change);
    QTemporaryDir dir;
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    OpenPictures(f, false);
    QVERIFY(OpenGrid(f, dir, 3, 30));
    TFrameView& view = *f.FinalView;
    f.Client()->setActiveSubWindow(view.SubWindow());
    TToolWnd& tools = *f.ToolBox;
    tools.FrameEdit->setText(QStringLiteral("16"));
    QTest::mouseClick(tools.Button(ID_SETFRAMEBUTTON), Qt::LeftButton);
    test::Gui::Settle();
    QCOMPARE(view.GetFrame(), std::int16_t{15});
    if (change == "undo") Drag(view, *f.Mesh, 5, QPoint(12, 7), 3);
    QVERIFY(WaitShown(f));
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Preview:16"));
    const QByteArray before = PictureBytes(*f.ResultView->PreviewPicture());
    const int renders = f.Preview()->Renderer().Renders();

    QWidget* vp = view.viewport();
    if (change == "drag") {
      Drag(view, *f.Mesh, 5, QPoint(12, 7), 3);
    } else if (change == "triangle made") {
      for (int i : {1, 6, 11}) QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, PointInView(view, *f.Mesh, i));
      QCOMPARE(f.Mesh->TriangleCount(), std::int16_t{19});
    } else if (change == "triangle deleted") {
      QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, PointInView(view, *f.Mesh, 5));
      QTest::keyClick(vp, Qt::Key_Delete);
      QVERIFY(f.Mesh->TriangleCount() < 18);
    } else if (change == "Interpolate") {
      QTest::mouseClick(tools.Button(ID_INTERPOLATEBUTTON), Qt::LeftButton);
    } else if (change == "undo") {
      f.MenuAction(CM_EDITUNDO)->trigger();
    } else if (change == "Background opened") {
      f.BackgroundView->LoadPicture(Examples + "/start8.bmp");
    } else if (change == "Start opened") {
      f.StartView->LoadPicture(Examples + "/final24.bmp");
    } else if (change == "resolution") {
      gui.Answer = test::Type({{ID_X, "101"}, {ID_Y, "77"}});
      f.DispatchCommand(CM_RESOLUTION);
    } else if (change == "warp chosen") {
      test::ChooseMenu(&f, "&Animator", "Preview &as warp");
    } else if (change == "original arithmetic chosen") {
      test::ChooseMenu(&f, "&Config", "&Original arithmetic");
      QCOMPARE(f.Arithmetic(), TArithmetic::Original);
    }
    test::Gui::Settle();
    QVERIFY(WaitShown(f));
    QVERIFY(f.Preview()->Renderer().Renders() > renders);
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Preview:16"));
    TRunRequest run = f.RunRequest(15, 15, f.Preview()->Kind());
    run.Output.Files = false;
    TDib24 alone(f.ResultView->Dib->Width(), f.ResultView->Dib->Height());
    QVERIFY(RenderFrames(run, alone).Started);
    const QByteArray now = PictureBytes(*f.ResultView->PreviewPicture());
    QVERIFY(now == PictureBytes(alone));
    if (change != "Background opened") QVERIFY(now != before);  // the grid covers every pixel
  }

  // The same session twice, the preview on and off: a first run of one
  // frame leaves the Result picture drawn, then the later runs start from it.
  void runsMakeTheSameFilesWithThePreviewOnAndOff() {
    QTemporaryDir dir;
    QByteArray files[2];
    for (int on = 0; on < 2; ++on) {
      test::Gui gui;
      TMorphFrame& f = *gui.Frame;
      if (!on) test::ChooseMenu(&f, "&Animator", "&Live preview");
      QCOMPARE(f.MenuAction(CM_LIVEPREVIEW)->isChecked(), on == 1);
      const QString out = dir.filePath(on ? "on" : "off");
      QVERIFY(QDir().mkpath(out));
      f.SetOutputFolder(out);
      OpenPictures(f, false);
      QVERIFY(OpenGrid(f, dir, 4, 6));
      Drag(*f.FinalView, *f.Mesh, 6, QPoint(-20, 11), 4);
      if (on) {
        QVERIFY(WaitShown(f));
        QVERIFY(f.ResultView->PreviewShown());
      } else {
        QCOMPARE(f.Preview()->Renderer().Renders(), 0);
        QCOMPARE(f.ResultView->Caption(), QStringLiteral("Result:1"));
      }
      PostMessage(&f, WM_WARPFRAME, 5, 0);
      test::Gui::Settle();
      RunTicks(f);
      QCOMPARE(f.ResultView->Caption(), QStringLiteral("Result:6"));
      Drag(*f.FinalView, *f.Mesh, 7, QPoint(9, -14), 3);
      if (on) QVERIFY(WaitShown(f));
      gui.Answer = test::Type({{ID_FROM, "2"}, {ID_TO, "4"}});
      f.DispatchCommand(CM_MORPH);
      RunTicks(f);
      if (on) QVERIFY(!f.ResultView->PreviewShown());
      // Render From..To starts from the picture the timer's run left.
      Drag(*f.StartView, *f.Mesh, 8, QPoint(5, 5), 2);
      gui.Answer = [](TDialog& d) {
        d.SetDlgItemText(ID_FROM, QStringLiteral("5"));
        d.SetDlgItemText(ID_TO, QStringLiteral("6"));
        d.Press(IDOK);
        return d.result();
      };
      f.DispatchCommand(CM_RENDER);
      QVERIFY(QTest::qWaitFor([&] { return !f.IsGenerating(); }, 20000));
      gui.NextFile = QDir(out).filePath("v.gif");
      f.DispatchCommand(CM_EXPORTVIDEO);
      QVERIFY2(gui.Messages.isEmpty(), qPrintable(gui.Messages.join('\n')));
      const QStringList names = QDir(out).entryList(QDir::Files, QDir::Name);
      QCOMPARE(names,
               (QStringList{"00000001.tga", "00000002.tga", "00000003.tga", "00000004.tga", "00000005.tga", "v.gif"}));
      for (const QString& name : names) files[on] += name.toLatin1() + test::Contents(QDir(out).filePath(name));
    }
    QVERIFY(files[0] == files[1]);
  }

  void nothingIsDrawnForThePreviewWhileARunGoes() {
    QTemporaryDir dir;
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    test::InDirectory frames;
    OpenPictures(f, false);
    QVERIFY(OpenGrid(f, dir, 3, 30));
    QVERIFY(WaitShown(f));
    const TPreviewRenderer& renderer = f.Preview()->Renderer();
    const int before = renderer.Renders();
    gui.Answer = test::Type({{ID_FROM, "1"}, {ID_TO, "30"}});
    f.DispatchCommand(CM_MORPH);
    QVERIFY(f.IsGenerating());
    QVERIFY(!f.ResultView->PreviewShown());
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Animating:1"));

    // Everything that would draw the preview, while the timer's run goes.
    f.Client()->setActiveSubWindow(f.FinalView->SubWindow());
    PostMessage(f.FinalView, WM_PREVFRAME);
    test::Gui::Settle();
    QCOMPARE(f.FinalView->Caption(), QStringLiteral("Final:29"));
    Drag(*f.FinalView, *f.Mesh, 5, QPoint(10, 10), 3);  // refused, as every edit
    f.DispatchCommand(CM_PREVIEWWARP);
    f.DispatchCommand(CM_LIVEPREVIEW);
    f.DispatchCommand(CM_LIVEPREVIEW);
    f.DispatchCommand(CM_PLAYPREVIEW);
    QVERIFY(!f.Preview()->IsPlaying());
    f.ResultView->Dispatch(WM_TIMER, GENERATOR_TIMER_ID, 0);
    QTest::qWait(60);  // the timer's own ticks too
    QCOMPARE(renderer.Renders(), before);
    QVERIFY(!f.ResultView->PreviewShown());
    QVERIFY(f.ResultView->Caption().startsWith("Animating:"));

    PostMessage(&f, WM_STOP);
    test::Gui::Settle();
    QVERIFY(!f.IsGenerating());
    QCOMPARE(renderer.Renders(), before);  // back at the next edit, not before
    QVERIFY(f.ResultView->Caption().startsWith("Result:"));
    Drag(*f.FinalView, *f.Mesh, 5, QPoint(10, 10), 3);
    QVERIFY(WaitShown(f));
    QVERIFY(renderer.Renders() > before);
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Preview:29"));
  }

  // A drawing far slower than the drag: the steps never wait, and all those
  // made while the first frame is drawn come to one more frame, the last.
  void dragStepsWhileAFrameIsDrawnComeToTheLastOne() {
    QTemporaryDir dir;
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    OpenPictures(f, false);
    QVERIFY(OpenGrid(f, dir, 3, 30));
    QVERIFY(WaitShown(f));
    GatedDrawing gate;
    f.Preview()->UseDrawing(gate.Drawing());
    const TPreviewRenderer& renderer = f.Preview()->Renderer();

    TFrameView& view = *f.FinalView;
    QWidget* vp = view.viewport();
    const QPoint from = PointInView(view, *f.Mesh, 5);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
    test::Gui::Settle();
    QVERIFY(QTest::qWaitFor([&] { return gate.CallsSoFar() == 1; }, 10000));  // held
    const std::uint64_t first = f.Preview()->LastSent();
    constexpr int Steps = 25;
    for (int s = 1; s <= Steps; ++s) {
      QTest::mouseMove(vp, from + QPoint(s, s / 2));
      test::Gui::Settle();
    }
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, from + QPoint(Steps, Steps / 2));
    test::Gui::Settle();
    // Every step was taken and sent while the first frame was held.
    QCOMPARE(gate.CallsSoFar(), 1);
    QVERIFY(f.Preview()->LastSent() >= first + Steps);
    QVERIFY(renderer.Busy());
    QVERIFY(f.Mesh->Point(5).At(29).X > f.Mesh->Point(5).At(28).X);

    gate.Release();
    QVERIFY(WaitShown(f));
    QCOMPARE(renderer.Renders(), 2);
    QCOMPARE(gate.CallsSoFar(), 2);
    // The picture shown is the last step's frame.
    TDib24 alone(f.ResultView->Dib->Width(), f.ResultView->Dib->Height());
    TRunRequest run =
        MakeRunRequest(f.StartView->Dib.get(), f.FinalView->Dib.get(), nullptr, *f.Mesh, 29, 29, MODE_MORPH);
    run.Output.Files = false;
    QVERIFY(RenderFrames(run, alone).Started);
    QVERIFY(PictureBytes(*f.ResultView->PreviewPicture()) == PictureBytes(alone));
  }

  void exitWhileAFrameIsDrawnEndsCleanly() {
    QTemporaryDir dir;
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    OpenPictures(f, true);
    QVERIFY(OpenGrid(f, dir, 3, 30));
    QVERIFY(WaitShown(f));
    auto mesh = std::shared_ptr<TMorphMesh>(TMorphMesh::Create(nullptr, 1));
    std::atomic<bool> drawing{false}, drawn{false};
    f.Preview()->UseDrawing([&, mesh](const TPreviewRequest& r, TDib24& picture) {
      drawing = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      const bool ok = DrawPreviewFrame(r, *mesh, picture);
      drawn = true;
      return ok;
    });
    Drag(*f.FinalView, *f.Mesh, 5, QPoint(8, 8), 2);
    QVERIFY(QTest::qWaitFor([&] { return drawing.load(); }, 10000));
    gui.AnswerBox(QMessageBox::Discard);
    test::ChooseMenu(&f, "&File", "E&xit");
    QVERIFY(QTest::qWaitFor([&] { return !f.isVisible(); }, 10000));
    QVERIFY(drawn.load());
    QVERIFY(!f.Preview());
    QCOMPARE(gui.BoxTexts, QStringList{"Save changes to the project?"});
    test::Gui::Settle();  // a notice of the frame drawn finds no preview
    gui.App.reset();
  }

  // Remembered between runs of the program; off, nothing is drawn for it.
  void theChoicesAreRememberedAndOffDrawsNothing() {
    QTemporaryDir settings, dir;
    {
      test::Gui gui(settings.path());
      TMorphFrame& f = *gui.Frame;
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      test::ChooseMenu(&f, "&Animator", "&Live preview");
      test::ChooseMenu(&f, "&Animator", "Preview &as warp");
      QVERIFY(!f.MenuAction(CM_LIVEPREVIEW)->isChecked());
      QVERIFY(f.MenuAction(CM_PREVIEWWARP)->isChecked());
    }
    test::Gui gui(settings.path());
    TMorphFrame& f = *gui.Frame;
    QVERIFY(!f.MenuAction(CM_LIVEPREVIEW)->isChecked());
    QVERIFY(f.MenuAction(CM_PREVIEWWARP)->isChecked());
    QVERIFY(!f.Preview()->IsOn());
    QCOMPARE(f.Preview()->Kind(), MODE_WARP);
    OpenPictures(f, false);
    QVERIFY(OpenGrid(f, dir, 3, 30));
    Drag(*f.FinalView, *f.Mesh, 5, QPoint(8, 8), 3);
    QTest::qWait(30);
    QCOMPARE(f.Preview()->Renderer().Renders(), 0);
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Result:1"));
    QCOMPARE(f.ResultView->ShownPicture(), f.ResultView->Dib.get());
    // Turned on: the frame edited last, as a warp.
    f.DispatchCommand(CM_LIVEPREVIEW);
    QVERIFY(f.MenuAction(CM_LIVEPREVIEW)->isChecked());
    QVERIFY(WaitShown(f));
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Preview:30"));
    QVERIFY(PictureBytes(*f.ResultView->PreviewPicture()) == ToolFrame(f, dir, 30, true, false));
    // Off again: the Result picture, as before.
    f.DispatchCommand(CM_LIVEPREVIEW);
    QVERIFY(!f.ResultView->PreviewShown());
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Result:1"));
  }

  void playPreviewShowsEveryFrameFromMemory() {
    QTemporaryDir dir;
    test::Gui gui;
    test::InDirectory frames;
    TMorphFrame& f = *gui.Frame;
    OpenPictures(f, false);
    QVERIFY(OpenGrid(f, dir, 3, 5));
    QVERIFY(WaitShown(f));
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Preview:1"));  // the Start view's
    QStringList captions;
    connect(f.Preview(), &TLivePreview::PictureShown, this, [&] { captions << f.ResultView->Caption(); });
    test::ChooseMenu(&f, "&Animator", "&Play preview");
    QVERIFY(f.Preview()->IsPlaying());
    QVERIFY(QTest::qWaitFor([&] { return !f.Preview()->IsPlaying(); }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return captions.size() > 1 && captions.back() == "Preview:1"; }, 20000));
    // Each frame in turn (one may be overtaken on a busy machine), then the
    // frame followed before.
    captions.removeLast();
    QVERIFY2(captions.size() >= 3, qPrintable(captions.join(' ')));
    QCOMPARE(captions.front(), QStringLiteral("Preview:1"));
    QCOMPARE(captions.back(), QStringLiteral("Preview:5"));
    for (int i = 1; i < captions.size(); ++i) QVERIFY2(captions[i - 1] < captions[i], qPrintable(captions.join(' ')));
    QVERIFY(frames.IsEmpty());

    // An edit ends it, and so does the tool box's Stop.
    test::ChooseMenu(&f, "&Animator", "&Play preview");
    QVERIFY(f.Preview()->IsPlaying());
    Drag(*f.FinalView, *f.Mesh, 5, QPoint(4, 4), 2);
    QVERIFY(!f.Preview()->IsPlaying());
    f.DispatchCommand(CM_PLAYPREVIEW);
    QVERIFY(f.Preview()->IsPlaying());
    QTest::mouseClick(f.ToolBox->Button(ID_STOPBUTTON), Qt::LeftButton);
    test::Gui::Settle();
    QVERIFY(!f.Preview()->IsPlaying());
    QVERIFY(WaitShown(f));
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Preview:5"));  // the Final view, edited last
  }

  // From a drag step's mouse move to the Result window painted with its
  // frame, at two sizes with 98 triangles. Reported only: the machine is shared.
  void dragStepToShownLatency_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("640x480") << 640 << 480;
    QTest::newRow("1920x1080") << 1920 << 1080;
  }

  void dragStepToShownLatency() {
    QFETCH(int, width);
    QFETCH(int, height);
    QTemporaryDir dir;
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    OpenPictures(f, false);
    QVERIFY(OpenGrid(f, dir, 7, 30));
    QCOMPARE(f.Mesh->TriangleCount(), std::int16_t{98});
    gui.Answer = test::Type({{ID_X, QString::number(width)}, {ID_Y, QString::number(height)}});
    f.DispatchCommand(CM_RESOLUTION);
    QVERIFY(WaitShown(f));

    TFrameView& view = *f.FinalView;
    QWidget* vp = view.viewport();
    const QPoint from = PointInView(view, *f.Mesh, 10);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
    test::Gui::Settle();
    QVERIFY(WaitShown(f));
    TLivePreview& preview = *f.Preview();
    std::vector<double> ms;
    for (int s = 1; s <= 40; ++s) {
      const std::uint64_t sentBefore = preview.LastSent();
      // The event loop waits as the program's does, woken by the picture's notice.
      QEventLoop loop;
      const auto done = [&] { return preview.LastSent() > sentBefore && preview.LastShown() >= preview.LastSent(); };
      const QMetaObject::Connection shown = connect(&preview, &TLivePreview::PictureShown, &loop, [&] {
        if (done()) loop.quit();
      });
      QTimer::singleShot(10000, &loop, &QEventLoop::quit);
      const auto t0 = std::chrono::steady_clock::now();
      QTest::mouseMove(vp, from + QPoint(s % 20, s % 13));
      if (!done()) loop.exec();
      disconnect(shown);
      QVERIFY(done());
      f.ResultView->viewport()->repaint();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, from);
    std::sort(ms.begin(), ms.end());
    qInfo("drag step to shown, %dx%d, 98 triangles, %d cores: median %.2f ms, 90th %.2f ms, max %.2f ms", width, height,
          static_cast<int>(std::thread::hardware_concurrency()), ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::PreviewTest)
#include "PreviewTest.moc"

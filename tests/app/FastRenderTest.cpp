// Render From..To, the output folder and files from outside: the frames
// rendered at once are the timer's frames byte for byte from the same Result
// picture, Stop ends a render after the frame being drawn, everything the
// timer's run refuses is refused meanwhile, and dropped files open as their
// commands open them.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "image/BmpFile.h"
#include "platform/ByteSink.h"
#include "platform/FolderLock.h"
#include "render/BatchRenderer.h"
#include "render/FrameSteps.h"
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

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project of a few frames whose triangles move and leave pixels uncovered,
// so that each frame is drawn over what the Result picture held.
QString SaveSmallProject(const QTemporaryDir& dir) {
  test::MeshBuilder b(5);
  b.Random(10, 8, 11);
  const QString path = dir.filePath("small.mrf");
  return b.Mesh->Save(path.toStdString()) ? path : QString();
}

// Ok in the Render dialog with the range and the kind, the kind by its button.
std::function<int(TDialog&)> RenderAnswer(const QString& from, const QString& to, std::int16_t kind) {
  return [=](TDialog& d) {
    d.SetDlgItemText(ID_FROM, from);
    d.SetDlgItemText(ID_TO, to);
    qobject_cast<QAbstractButton*>(d.Control(kind == MODE_WARP ? ID_RENDERWARP : ID_RENDERMORPH))->click();
    d.Press(IDOK);
    return d.result();
  };
}

// The timer's run without its 25 ms between steps: the same steps.
void RunTicks(TMorphFrame& f) {
  while (f.IsGenerating()) f.ResultView->Dispatch(WM_TIMER, GENERATOR_TIMER_ID, 0);
}

// The bundled example of 30 frames, its frames to go to out.
bool OpenTheExample(TMorphFrame& f, const QString& out) {
  f.StartView->LoadPicture(Examples + "/start24.bmp");
  f.FinalView->LoadPicture(Examples + "/final24.bmp");
  f.SetOutputFolder(out);
  return f.OpenProject(Examples + "/faces.mrf");
}

bool WaitIdle(TMorphFrame& f) {
  return QTest::qWaitFor([&] { return !f.IsGenerating(); }, 20000);
}

// Drags the files over target and drops them there as the window system
// would; true when the drop was taken.
bool Drop(QWidget* target, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data.setUrls(urls);
  const QPoint at(target->width() / 2, target->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  test::Gui::Settle();  // what a drop opens, it opens once the drop is over
  return enter.isAccepted() && drop.isAccepted();
}

}  // namespace

class FastRenderTest : public QObject {
  Q_OBJECT

 private slots:
  void renderWritesTheTimersFiles_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("background");
    QTest::addColumn<bool>("original");
    QTest::newRow("morph") << int{MODE_MORPH} << false << false;
    QTest::newRow("warp") << int{MODE_WARP} << false << false;
    QTest::newRow("morph over a background") << int{MODE_MORPH} << true << false;
    QTest::newRow("morph, original arithmetic") << int{MODE_MORPH} << false << true;
  }

  // The same session twice, once on the timer and once rendered: a first run
  // of one frame leaves the Result picture drawn, then frames 2 to 4.
  void renderWritesTheTimersFiles() {
    QFETCH(int, kind);
    QFETCH(bool, background);
    QFETCH(bool, original);
    QTemporaryDir dir;
    const QString project = SaveSmallProject(dir);
    QVERIFY(!project.isEmpty());
    QByteArray resultAfter[2];
    QString captionAfter[2];
    for (int rendered = 0; rendered < 2; ++rendered) {
      const QString out = dir.filePath(rendered ? "rendered" : "timer");
      QVERIFY(QDir().mkpath(out));
      test::Gui gui;
      TMorphFrame& f = *gui.Frame;
      QVERIFY(f.OpenProject(project));
      f.StartView->LoadPicture(Examples + "/start24.bmp");
      f.FinalView->LoadPicture(Examples + "/final8.bmp");
      if (background) f.BackgroundView->LoadPicture(Examples + "/start8.bmp");
      if (original) test::ChooseMenu(&f, "&Config", "&Original arithmetic");
      QCOMPARE(f.Arithmetic(), original ? TArithmetic::Original : TArithmetic::Precise);
      gui.NextDirectory = out;
      f.DispatchCommand(CM_OUTPUTFOLDER);
      const std::int16_t runKind = static_cast<std::int16_t>(kind);
      if (rendered) {
        gui.Answer = RenderAnswer("1", "1", MODE_WARP);
        f.DispatchCommand(CM_RENDER);
        QCOMPARE(gui.DialogCaptions.back(), QStringLiteral("Render"));
        QVERIFY(WaitIdle(f));
        gui.Answer = RenderAnswer("2", "4", runKind);
        f.DispatchCommand(CM_RENDER);
        QVERIFY(f.IsGenerating());
        QVERIFY(WaitIdle(f));
        QCOMPARE(gui.StatusText("Progress"),
                 QStringLiteral("3 frames written to %1").arg(QDir::toNativeSeparators(out)));
      } else {
        PostMessage(&f, WM_WARPFRAME, 0, 0);
        test::Gui::Settle();
        RunTicks(f);
        gui.Answer = test::Type({{ID_FROM, "2"}, {ID_TO, "4"}});
        f.DispatchCommand(runKind == MODE_WARP ? CM_WARP : CM_MORPH);
        QVERIFY(f.IsGenerating());
        RunTicks(f);
        QCOMPARE(gui.StatusText("Progress"),
                 QStringLiteral("3 frames written to %1").arg(QDir::toNativeSeparators(out)));
      }
      QVERIFY(gui.Messages.isEmpty());
      resultAfter[rendered] = PictureBytes(*f.ResultView->Dib);
      captionAfter[rendered] = f.ResultView->Caption();
    }
    const QStringList names = QDir(dir.filePath("timer")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(names, (QStringList{"00000000.tga", "00000001.tga", "00000002.tga", "00000003.tga"}));
    QCOMPARE(QDir(dir.filePath("rendered")).entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names)
      QVERIFY2(FileBytes(dir.filePath("rendered/" + name)) == FileBytes(dir.filePath("timer/" + name)),
               qPrintable(name));
    QVERIFY(resultAfter[1] == resultAfter[0]);
    QCOMPARE(captionAfter[1], captionAfter[0]);
    QCOMPARE(captionAfter[1], QStringLiteral("Result:4"));
  }

  // Render with more frames than the project and its timings typed into the
  // dialog: every other frame is the timer's frame of the project, the
  // others lie between, and the dialog shows the frames again next time.
  void renderTakesItsOwnFramesAndTimings() {
    QTemporaryDir dir;
    const QString project = SaveSmallProject(dir);
    QVERIFY(!project.isEmpty());
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(f.OpenProject(project));
    f.StartView->LoadPicture(Examples + "/start24.bmp");
    f.FinalView->LoadPicture(Examples + "/final8.bmp");
    f.BackgroundView->LoadPicture(Examples + "/start8.bmp");
    for (const char* out : {"timer", "rendered", "eased"}) QVERIFY(QDir().mkpath(dir.filePath(out)));
    gui.NextDirectory = dir.filePath("timer");
    f.DispatchCommand(CM_OUTPUTFOLDER);
    gui.Answer = test::Type({{ID_FROM, "1"}, {ID_TO, "5"}});
    f.DispatchCommand(CM_MORPH);
    RunTicks(f);

    QStringList shown;
    auto answer = [&](const QString& frames, const QString& colour) {
      return [&shown, frames, colour](TDialog& d) {
        shown << d.GetDlgItemText(ID_TO) + "/" + d.GetDlgItemText(ID_RENDERFRAMES);
        auto* edit = qobject_cast<QLineEdit*>(d.Control(ID_RENDERFRAMES));
        edit->selectAll();
        QTest::keyClicks(edit, frames);
        auto* box = qobject_cast<QComboBox*>(d.Control(ID_COLOURTIMING));
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), colour);
        QTest::mouseClick(d.Control(IDOK), Qt::LeftButton);
        return d.result();
      };
    };
    gui.NextDirectory = dir.filePath("rendered");
    f.DispatchCommand(CM_OUTPUTFOLDER);
    gui.Answer = answer("9", "linear");
    f.DispatchCommand(CM_RENDER);
    QVERIFY(WaitIdle(f));
    QCOMPARE(gui.StatusText("Progress"),
             QStringLiteral("9 frames written to %1").arg(QDir::toNativeSeparators(dir.filePath("rendered"))));
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Result:9"));
    gui.NextDirectory = dir.filePath("eased");
    f.DispatchCommand(CM_OUTPUTFOLDER);
    gui.Answer = answer("9", "ease-in");
    f.DispatchCommand(CM_RENDER);
    QVERIFY(WaitIdle(f));
    QVERIFY(gui.Messages.isEmpty());
    QCOMPARE(shown, (QStringList{"5/5", "9/9"}));

    QCOMPARE(QDir(dir.filePath("rendered")).entryList(QDir::Files).size(), 9);
    auto frame = [&](const char* out, int n) { return FileBytes(dir.filePath(out) + "/" + FrameFileName(n).c_str()); };
    for (int n = 0; n < 9; ++n) {
      if (n % 2 == 0) QVERIFY2(frame("rendered", n) == frame("timer", n / 2), qPrintable(QString::number(n)));
      if (n % 2 == 1) QVERIFY2(frame("rendered", n) != frame("timer", n / 2), qPrintable(QString::number(n)));
      // The colours dissolve later; the ends are the same.
      QCOMPARE(frame("eased", n) == frame("rendered", n), n == 0 || n == 8);
    }
  }

  // Config, Original arithmetic: unchecked at first; checked, the timer's
  // runs and Render From..To map pixels as the original program did, the
  // renderer's original arithmetic byte for byte; the choice lasts into the
  // next session, and unchecked again gives the precise frames.
  void theOriginalArithmeticIsAChoiceThatLasts() {
    QTemporaryDir dir, settings;
    const QString project = SaveSmallProject(dir);
    QVERIFY(!project.isEmpty());
    // Frame 4 warped on the timer. The arithmetics cover the same pixels, so
    // a Result picture drawn once before gives the same bytes as a fresh one.
    auto timerFrame = [&](TMorphFrame& f) {
      PostMessage(&f, WM_WARPFRAME, 3, 0);
      test::Gui::Settle();
      RunTicks(f);
      return PictureBytes(*f.ResultView->Dib);
    };
    auto load = [&](TMorphFrame& f) {
      QVERIFY(f.OpenProject(project));
      f.StartView->LoadPicture(Examples + "/start24.bmp");
      f.FinalView->LoadPicture(Examples + "/final24.bmp");
      f.SetOutputFolder(dir.path());
    };
    auto item = [](TMorphFrame& f) { return f.findChild<QAction*>(QStringLiteral("CM_ORIGINALARITHMETIC")); };
    QByteArray precise, original;
    {
      test::Gui gui(settings.path());
      TMorphFrame& f = *gui.Frame;
      load(f);
      QVERIFY(item(f)->isCheckable());
      QVERIFY(!item(f)->isChecked());
      precise = timerFrame(f);
      test::ChooseMenu(&f, "&Config", "&Original arithmetic");
      QVERIFY(item(f)->isChecked());
      original = timerFrame(f);
      // Render From..To follows the same choice.
      gui.Answer = RenderAnswer("4", "4", MODE_WARP);
      f.DispatchCommand(CM_RENDER);
      QVERIFY(WaitIdle(f));
      QVERIFY(FileBytes(dir.filePath("00000003.tga")) == original);
      // What the renderer makes of the same run in the original arithmetic.
      TRunRequest request =
          MakeRunRequest(f.StartView->Dib.get(), f.FinalView->Dib.get(), nullptr, *f.Mesh, 3, 3, MODE_WARP);
      request.Arithmetic = TArithmetic::Original;
      request.Output.Files = false;
      TDib24 result(DEFAULT_OUTPUT_WIDTH, DEFAULT_OUTPUT_HEIGHT);
      QVERIFY(RenderFrames(request, result).Started);
      QVERIFY(PictureBytes(result) == original);
    }
    QVERIFY(original != precise);
    {
      test::Gui gui(settings.path());
      TMorphFrame& f = *gui.Frame;
      QVERIFY(item(f)->isChecked());
      QCOMPARE(f.Arithmetic(), TArithmetic::Original);
      load(f);
      QVERIFY(timerFrame(f) == original);
      test::ChooseMenu(&f, "&Config", "&Original arithmetic");
      QVERIFY(!item(f)->isChecked());
    }
    test::Gui gui(settings.path());
    QVERIFY(!item(*gui.Frame)->isChecked());
    load(*gui.Frame);
    QVERIFY(timerFrame(*gui.Frame) == precise);
  }

  // While the render runs the program is busy as while generating; the tool
  // box's Stop ends it after the frame being drawn.
  void aRenderIsBusyLikeARunAndStopsAfterItsFrame() {
    test::Gui gui;
    QTemporaryDir dir;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(OpenTheExample(f, dir.path()));
    const std::int16_t points = f.Mesh->PointCount();
    QStringList whileBusy;
    int shown = 0;
    auto watch = connect(f.ResultView, &TResultWindow::RenderProgress, this, [&](int done, int total) {
      ++shown;
      if (done != 1) return;
      QCOMPARE(total, 30);
      QVERIFY(f.IsGenerating());
      QCOMPARE(f.ResultView->Caption(), QStringLiteral("Animating:1"));
      QCOMPARE(gui.StatusText("Progress"), QStringLiteral("Rendering frame 1 of 30"));
      const int dialogs = gui.DialogCaptions.size();
      for (int command : {CM_RENDER, CM_MORPH, CM_WARP, CM_FILENEW, CM_FILEOPEN, CM_RESOLUTION})
        f.DispatchCommand(command);
      f.Client()->setActiveSubWindow(f.StartView->SubWindow());
      f.DispatchCommand(CM_OPENPICTURE);
      whileBusy << QString::number(gui.DialogCaptions.size() - dialogs) << QString::number(gui.Requests.size())
                << gui.StatusMessage();
      f.AddOrPickPoint(0, TRect16{100, 100, 200, 200});
      whileBusy << QString::number(f.Mesh->PointCount() - points);
      const TDib* start = f.StartView->Dib.get();
      whileBusy << (Drop(f.StartView->viewport(), {Examples + "/final8.bmp"}) ? "picture taken" : "picture refused");
      whileBusy << (f.StartView->Dib.get() == start ? "same" : "replaced");
      whileBusy << (Drop(&f, {Examples + "/faces.mrf"}) ? "project taken" : "project refused");
      QTest::mouseClick(f.ToolBox->Button(ID_STOPBUTTON), Qt::LeftButton);
    });
    gui.Answer = RenderAnswer("1", "30", MODE_MORPH);
    f.DispatchCommand(CM_RENDER);
    QVERIFY(WaitIdle(f));
    QCOMPARE(whileBusy,
             (QStringList{"0", "0", "A morph is running", "0", "picture refused", "same", "project refused"}));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QVERIFY2(files.size() >= 1 && files.size() < 30, qPrintable(files.join(' ')));
    for (int i = 0; i < files.size(); ++i) QCOMPARE(files[i], QString::asprintf("%08d.tga", i));
    QVERIFY(FileBytes(dir.filePath(files.back())) == PictureBytes(*f.ResultView->Dib));
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Result:%1").arg(files.size()));
    QCOMPARE(
        gui.StatusText("Progress"),
        QStringLiteral("Stopped: %1 frames written to %2").arg(files.size()).arg(QDir::toNativeSeparators(dir.path())));
    QVERIFY(shown <= files.size());
    disconnect(watch);
    // Idle again: the next start is taken.
    gui.Answer = RenderAnswer("30", "30", MODE_WARP);
    f.DispatchCommand(CM_RENDER);
    QVERIFY(WaitIdle(f));
    QVERIFY(QFile::exists(dir.filePath("00000029.tga")));
  }

  // Exit in the middle of a render waits for the frame being drawn, then
  // lets the project go.
  void exitDuringARender() {
    test::Gui gui;
    QTemporaryDir dir;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(OpenTheExample(f, dir.path()));
    connect(f.ResultView, &TResultWindow::RenderProgress, this, [&](int done, int) {
      if (done == 1) f.DispatchCommand(CM_EXIT);
    });
    gui.Answer = RenderAnswer("1", "30", MODE_MORPH);
    f.DispatchCommand(CM_RENDER);
    QVERIFY(WaitIdle(f));
    QVERIFY(!f.Mesh);
  }

  // The program closed under a render: the run ends before the pictures and
  // the project it reads go.
  void closingTheProgramDuringARender() {
    QTemporaryDir dir;
    {
      test::Gui gui;
      QVERIFY(OpenTheExample(*gui.Frame, dir.path()));
      gui.Answer = RenderAnswer("1", "30", MODE_MORPH);
      gui.Frame->DispatchCommand(CM_RENDER);
      QVERIFY(gui.Frame->IsGenerating());
    }
    // No frame was taken: one waited in the slot and one was being drawn at most.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).size() <= 2);
  }

  // Export video reads back the frames of the last run, rendered ones too,
  // from the folder they went to.
  void exportTakesTheRenderedFramesFromTheirFolder() {
    test::Gui gui;
    QTemporaryDir dir;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(OpenTheExample(f, dir.path()));
    gui.Answer = RenderAnswer("3", "4", MODE_WARP);
    f.DispatchCommand(CM_RENDER);
    QVERIFY(WaitIdle(f));
    gui.Answer = [](TDialog& d) {  // Export video's choices as they are
      d.Press(IDOK);
      return d.result();
    };
    f.DispatchCommand(CM_EXPORTVIDEO);  // the save dialog is cancelled
    QVERIFY(gui.Messages.isEmpty());
    QCOMPARE(gui.Requests.size(), std::size_t{1});
  }

  void renderNeedsBothPicturesAndSaysWhichIsMissing() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    gui.Answer = RenderAnswer("1", "30", MODE_MORPH);
    f.FinalView->LoadPicture(Examples + "/final24.bmp");
    f.DispatchCommand(CM_RENDER);
    QVERIFY(!f.IsGenerating());
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Result:1"));
    // As Morph From..To and Warp From..To: nothing starts, and the message
    // says which picture is missing, captioned with the kind asked for.
    QCOMPARE(gui.Messages.size(), 1);
    QVERIFY(gui.Messages.front().startsWith("The Start picture is missing"));
    QCOMPARE(gui.Captions, QStringList{"Morph"});
  }

  // The timer's run tells of each frame as it fails; a rendered run tells
  // once, at its end, how many failed and why the first did.
  void framesThatCantBeWrittenAreToldOfOnceByARenderedRun_data() {
    QTest::addColumn<bool>("rendered");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QStringList>("boxes");  // DIR: the output folder
    const QString why = "can't make a temporary file in DIR to write DIR/%1: No such file or directory";
    QTest::newRow("timer, two frames") << false << 2 << QStringList{"Can't write Targa file", "Can't write Targa file"};
    QTest::newRow("rendered, two frames")
        << true << 2
        << QStringList{"Can't write Targa file\n2 frames could not be written; the first: " + why.arg("00000000.tga")};
    QTest::newRow("rendered, one frame") << true << 1
                                         << QStringList{"Can't write Targa file\n1 frame could not be written: " +
                                                        why.arg("00000000.tga")};
  }

  void framesThatCantBeWrittenAreToldOfOnceByARenderedRun() {
    QFETCH(bool, rendered);
    QFETCH(int, frames);
    QFETCH(QStringList, boxes);
    test::Gui gui;
    QTemporaryDir dir;
    TMorphFrame& f = *gui.Frame;
    f.StartView->LoadPicture(Examples + "/start24.bmp");
    f.FinalView->LoadPicture(Examples + "/final24.bmp");
    const QString out = dir.filePath("no/such/folder");
    f.SetOutputFolder(out);
    const QString to = QString::number(frames);
    if (rendered) {
      gui.Answer = RenderAnswer("1", to, MODE_MORPH);
      f.DispatchCommand(CM_RENDER);
      QVERIFY(WaitIdle(f));
    } else {
      gui.Answer = test::Type({{ID_FROM, "1"}, {ID_TO, to}});
      f.DispatchCommand(CM_MORPH);
      RunTicks(f);
    }
    test::Gui::Settle();
    QCOMPARE(gui.Messages, boxes.replaceInStrings("DIR", out));
    QVERIFY(gui.StatusText("Progress").endsWith(QStringLiteral(", %1 could not be written").arg(frames)));
  }

  // Both ways of running count the files they wrote and those they could
  // not, whether every write failed or the run was stopped before its first.
  void theStatusLineCountsTheFilesOfEitherRun_data() {
    QTest::addColumn<bool>("rendered");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("stopAtOnce");
    QTest::addColumn<QString>("status");
    QTest::newRow("timer, no folder") << false << false << false << "0 frames written to %1, 2 could not be written";
    QTest::newRow("rendered, no folder") << true << false << false << "0 frames written to %1, 2 could not be written";
    QTest::newRow("timer, stopped before a frame") << false << true << true << "Stopped: 0 frames written to %1";
    QTest::newRow("timer, whole run") << false << true << false << "2 frames written to %1";
  }

  void theStatusLineCountsTheFilesOfEitherRun() {
    QFETCH(bool, rendered);
    QFETCH(bool, writable);
    QFETCH(bool, stopAtOnce);
    QFETCH(QString, status);
    test::Gui gui;
    QTemporaryDir dir;
    TMorphFrame& f = *gui.Frame;
    const QString out = writable ? dir.path() : dir.filePath("no/such/folder");
    QVERIFY(OpenTheExample(f, out));
    if (rendered) {
      gui.Answer = RenderAnswer("3", "4", MODE_MORPH);
      f.DispatchCommand(CM_RENDER);
      QVERIFY(WaitIdle(f));
    } else {
      gui.Answer = test::Type({{ID_FROM, "3"}, {ID_TO, "4"}});
      f.DispatchCommand(CM_MORPH);
      QVERIFY(f.IsGenerating());
      if (stopAtOnce) {
        QTest::mouseClick(f.ToolBox->Button(ID_STOPBUTTON), Qt::LeftButton);
        test::Gui::Settle();
      }
      RunTicks(f);
    }
    test::Gui::Settle();
    QCOMPARE(gui.StatusText("Progress"), status.arg(QDir::toNativeSeparators(QDir(out).absolutePath())));
  }

  // A second run into a folder another run is writing to, by either way of
  // running, starts nothing and says why.
  void aRunIntoAFolderAnotherRunIsWritingToStopsAtOnce() {
    for (const int command : {CM_RENDER, CM_MORPH}) {
      test::Gui gui;
      QTemporaryDir dir;
      TMorphFrame& f = *gui.Frame;
      QVERIFY(OpenTheExample(f, dir.path()));
      TFolderLock other;
      QCOMPARE(other.Lock(dir.path().toStdString()), TFolderLock::TResult::Locked);
      gui.Answer = command == CM_RENDER ? RenderAnswer("1", "2", MODE_MORPH) : [](TDialog& d) {
        d.SetDlgItemText(ID_FROM, "1");
        d.SetDlgItemText(ID_TO, "2");
        d.Press(IDOK);
        return d.result();
      };
      f.DispatchCommand(command);
      QVERIFY(!f.IsGenerating());
      QCOMPARE(gui.Messages, QStringList{"another run is writing frames to " + dir.path()});
      QVERIFY(QDir(dir.path()).isEmpty());
      other.Unlock();
      f.DispatchCommand(command);
      if (command == CM_MORPH) RunTicks(f);
      QVERIFY(WaitIdle(f));
      QVERIFY(QFileInfo::exists(dir.filePath("00000001.tga")));
    }
  }

  void outputFolderDefaultsToTheCurrentDirectory() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QCOMPARE(f.OutputFolderName(), QDir::toNativeSeparators(QDir::currentPath()));
    f.DispatchCommand(CM_OUTPUTFOLDER);
    QCOMPARE(gui.DirectoriesOffered, QStringList{QDir::toNativeSeparators(QDir::currentPath())});
    QVERIFY(f.OutputFolder().isEmpty());  // cancelled: unchanged
  }

  void drops_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("generating");
    QTest::addColumn<bool>("taken");
    const struct {
      const char* name;
      const char* target;
      QStringList files;
      bool generating, taken;
    } rows[] = {
        {"picture on Final", "Final", {"final8.bmp"}, false, true},
        {"picture on Background", "Background", {"start24.bmp"}, false, true},
        {"project on the frame", "frame", {"faces.mrf"}, false, true},
        {"project on a view goes to the frame", "Start", {"faces.mrf"}, false, true},
        {"picture on the frame", "frame", {"final8.bmp"}, false, false},
        {"two pictures at once", "Final", {"final8.bmp", "start8.bmp"}, false, false},
        {"picture while generating", "Final", {"final8.bmp"}, true, false},
        {"project while generating", "frame", {"faces.mrf"}, true, false},
    };
    for (const auto& r : rows)
      QTest::newRow(r.name) << QString::fromLatin1(r.target) << r.files << r.generating << r.taken;
  }

  void drops() {
    QFETCH(QString, target);
    QFETCH(QStringList, files);
    QFETCH(bool, generating);
    QFETCH(bool, taken);
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    if (generating) gui.PretendGenerating(true);
    const std::int16_t points = f.Mesh->PointCount();
    TFrameView* view = target == "frame" ? nullptr : f.findChild<TFrameView*>(target);
    const TDib* before = view ? view->Dib.get() : nullptr;
    QStringList paths;
    for (const QString& file : files) paths << Examples + "/" + file;
    QCOMPARE(Drop(view ? view->viewport() : static_cast<QWidget*>(&f), paths), taken);
    if (files.front().endsWith(".mrf")) {
      QCOMPARE(f.Mesh->PointCount() != points, taken);
      if (view) QCOMPARE(view->Dib.get(), before);
    } else {
      QCOMPARE(view && view->Dib.get() != before, taken);
    }
    QVERIFY(gui.Messages.isEmpty());
    if (generating) gui.PretendGenerating(false);
  }

  // A project dropped over unsaved changes asks first, as File/Open does.
  void aDroppedProjectAsksAboutUnsavedChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("Cancel keeps the project") << int{QMessageBox::Cancel} << false;
    QTest::newRow("Discard opens the dropped one") << int{QMessageBox::Discard} << true;
  }

  void aDroppedProjectAsksAboutUnsavedChanges() {
    QFETCH(int, answer);
    QFETCH(bool, opened);
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    f.AddOrPickPoint(0, TRect16{100, 100, 110, 110});
    gui.AnswerBox(static_cast<QMessageBox::StandardButton>(answer));
    QVERIFY(Drop(&f, {Examples + "/faces.mrf"}));
    QCOMPARE(gui.BoxTexts, QStringList{"Save changes to the project?"});
    QCOMPARE(f.Mesh->PointCount() > 1, opened);
  }

  void aDroppedFileThatIsNoBitmapGivesTheReadersMessage() {
    test::Gui gui;
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a bitmap");
    bad.close();
    QVERIFY(Drop(gui.Frame->StartView->viewport(), {bad.fileName()}));
    QCOMPARE(gui.Messages, QStringList{QString::fromLatin1(MsgCantCreateBitmap) +
                                       "\nbad.bmp: not a Windows bitmap, PNG, JPEG or WebP file"});
    QVERIFY(!gui.Frame->StartView->Dib);
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::FastRenderTest)
#include "FastRenderTest.moc"

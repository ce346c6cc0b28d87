// The desktop program when things fail under it: memory running out at each
// allocation of a start, of the output resolution and of a bitmap load; a help
// file that is missing or can't be read; the frames' directory vanishing
// while a run writes into it. Each time the program must stay usable.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

#include "image/BmpFile.h"
#include "qt/platform/HelpViewer.h"
#include "render/TargaFile.h"
#include "tests/app/GuiFixture.h"
#include "tests/support/AllocationFaults.h"

namespace quelvane {

using test::AllocationFaults;
using test::TCallers;

class FaultTest : public QObject {
  Q_OBJECT

 private:
  const QString Examples = QStringLiteral(QUELVANE_EXAMPLES);

  // Small pictures in every view and a mesh of two triangles: a run of one
  // frame takes three ticks.
  static void Prepare(test::Gui& gui) {
    TMorphFrame& f = *gui.Frame;
    // The live preview draws on a thread of its own, whenever it is asked:
    // its allocations would fall among those counted here.
    f.DispatchCommand(CM_LIVEPREVIEW);
    QVERIFY(!f.MenuAction(CM_LIVEPREVIEW)->isChecked());
    f.StartView->SetDib(std::make_unique<TDib24>(8, 6));
    f.FinalView->SetDib(std::make_unique<TDib24>(5, 7));
    f.BackgroundView->SetDib(std::make_unique<TDib24>(3, 3));
    TMorphMesh& m = *f.Mesh;
    TCtrlPoint* a = m.AddPoint(0, 0);
    TCtrlPoint* b = m.AddPoint(16383, 0);
    TCtrlPoint* c = m.AddPoint(0, 16383);
    TCtrlPoint* d = m.AddPoint(16383, 16383);
    m.MakeTriangle(a, b, c);
    m.MakeTriangle(b, d, c);
    gui.Answer = test::Type({{ID_X, "16"}, {ID_Y, "10"}});
    f.DispatchCommand(CM_RESOLUTION);
  }

  // The program can still make a frame: a run starts, ends by itself and
  // brings Generating back to 0.
  static bool MakesAFrame(test::Gui& gui) {
    gui.Answer = test::Type({{ID_FROM, "2"}, {ID_TO, "2"}});
    gui.Frame->DispatchCommand(CM_MORPH);
    if (!gui.Frame->IsGenerating()) return false;
    return QTest::qWaitFor([&] { return !gui.Frame->IsGenerating(); }, 10000) &&
           QFile::exists(QStringLiteral("00000001.tga"));
  }

  // Ok with the given texts, then allocation n fails: what fails is the
  // command's own work, not its dialog.
  static std::function<int(TDialog&)> TypeThenFail(std::vector<std::pair<int, QString>> fields, long n) {
    return [fields, n](TDialog& d) {
      const int result = test::Type(fields)(d);
      AllocationFaults::Arm(n, TCallers::Program);
      return result;
    };
  }

  // Runs action with the nth allocation of the program's own code after it
  // began failing, for n = 1, 2, ... until one passes without a failure.
  // check looks at the program after each; returns how many were failed.
  static long AtEveryAllocation(const std::function<void(long n)>& action, const std::function<void(long n)>& check) {
    long n = 1;
    for (; n < 10000; ++n) {
      action(n);
      AllocationFaults::Disarm();
      const bool injected = AllocationFaults::Injected();
      check(n);
      if (QTest::currentTestFailed() || !injected) break;
    }
    return n - 1;
  }

  class InDirectory {
   public:
    InDirectory() : Home(QDir::currentPath()) { QDir::setCurrent(Dir.path()); }
    ~InDirectory() { QDir::setCurrent(Home); }
    QString Path() const { return Dir.path(); }

   private:
    QTemporaryDir Dir;
    QString Home;
  };

 private slots:
  void init() { TMorphMesh::PointSize = TMorphMesh::DefaultPointSize; }

  // Morph on the timer and Render From..To on every core alike.
  void aStartThatRunsOutOfMemoryStartsNothing_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("morph") << CM_MORPH;
    QTest::newRow("render") << CM_RENDER;
  }

  void aStartThatRunsOutOfMemoryStartsNothing() {
    QFETCH(int, command);
    InDirectory dir;
    test::Gui gui;
    Prepare(gui);
    TMorphFrame& f = *gui.Frame;
    int started = 0;
    const long failed = AtEveryAllocation(
        [&](long n) {
          gui.Messages.clear();
          gui.Answer = TypeThenFail({{ID_FROM, "1"}, {ID_TO, "3"}}, n);
          f.DispatchCommand(command);
        },
        [&](long n) {
          // Started whole, or not at all and said why.
          if (f.IsGenerating()) {
            ++started;
            QCOMPARE(f.ResultView->Mode, MODE_MORPH);
            QVERIFY(gui.Messages.isEmpty());
            PostMessage(&f, WM_STOP);
            test::Gui::Settle();
          } else {
            QCOMPARE(f.ResultView->Mode, MODE_IDLE);
            QCOMPARE(gui.Messages, QStringList{"Not enough memory to start the run"});
          }
          QVERIFY2(!f.IsGenerating(), qPrintable(QStringLiteral("allocation %1").arg(n)));
          QCOMPARE(AllocationFaults::Live(), 0L);
          QVERIFY(MakesAFrame(gui));
        });
    QVERIFY(failed > 0);
    qInfo("%ld allocations of a start failed in turn, %d of them still started", failed, started);
  }

  void aResolutionThatRunsOutOfMemoryLeavesAPicture() {
    InDirectory dir;
    test::Gui gui;
    Prepare(gui);
    TMorphFrame& f = *gui.Frame;
    const long failed = AtEveryAllocation(
        [&](long n) {
          gui.Messages.clear();
          gui.Answer = TypeThenFail({{ID_X, "24"}, {ID_Y, "20"}}, n);
          f.DispatchCommand(CM_RESOLUTION);
        },
        [&](long) {
          TDib* result = f.ResultView->Dib.get();
          QVERIFY(result && !result->IsEmpty());
          QVERIFY(result->BitCount() == 24);
          // The size asked for, a half of it after the message, or the size before.
          const QSize size(result->Width(), result->Height());
          QVERIFY2(size == QSize(24, 20) || size == QSize(12, 10) || size == QSize(16, 10),
                   qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
          if (size == QSize(12, 10)) QCOMPARE(gui.Messages.size(), qsizetype{1});
          QVERIFY(MakesAFrame(gui));
          // Back to 16 × 10 for the next round.
          gui.Answer = test::Type({{ID_X, "16"}, {ID_Y, "10"}});
          f.DispatchCommand(CM_RESOLUTION);
        });
    QVERIFY(failed > 0);
  }

  void aBitmapLoadThatRunsOutOfMemoryKeepsThePicture_data() {
    QTest::addColumn<QString>("file");
    for (const char* name : {"start24.bmp", "start8.bmp"}) QTest::newRow(name) << QString::fromLatin1(name);
  }
  void aBitmapLoadThatRunsOutOfMemoryKeepsThePicture() {
    QFETCH(QString, file);
    InDirectory dir;
    test::Gui gui;
    Prepare(gui);
    TMorphFrame& f = *gui.Frame;
    const TDib* before = f.StartView->Dib.get();
    bool replaced = false;
    const long failed = AtEveryAllocation(
        [&](long n) {
          TUserInterface::Hooks().OpenFile = [&, n](const TFileRequest&) -> std::optional<QString> {
            AllocationFaults::Arm(n, TCallers::Program);
            return Examples + "/" + file;
          };
          f.Client()->setActiveSubWindow(f.StartView->SubWindow());
          f.DispatchCommand(CM_OPENPICTURE);
        },
        [&](long) {
          const TDib* now = f.StartView->Dib.get();
          QVERIFY(now && !now->IsEmpty());
          if (now != before) {
            QCOMPARE(now->Width(), std::int16_t{320});
            replaced = true;
            f.StartView->SetDib(std::make_unique<TDib24>(8, 6));
          }
          before = f.StartView->Dib.get();
          QVERIFY(MakesAFrame(gui));
        });
    QVERIFY(failed > 0);
    QVERIFY(replaced);  // the last round, with nothing failed
  }

  // Help files that can't be shown: the viewer says so, the program goes on.
  void aHelpFileThatCantBeRead_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a directory") << "directory";
    QTest::newRow("not text") << "binary";
  }
  void aHelpFileThatCantBeRead() {
    QFETCH(QString, kind);
    InDirectory dir;
    test::Gui gui;
    Prepare(gui);
    const QString path = dir.Path() + "/quelvane.hlp";
    if (kind == "directory") QVERIFY(QDir().mkdir(path));
    if (kind == "binary") QVERIFY(QFile::copy(Examples + "/start8.bmp", path));
    THelpViewer::WinHelp(path, HELP_INDEX);
    QTextBrowser* viewer = THelpViewer::Window();
    QVERIFY(viewer && viewer->isVisible());
    if (kind != "binary") QVERIFY(viewer->toPlainText().contains("could not be opened"));
    QVERIFY(MakesAFrame(gui));
    gui.AnswerBox(QMessageBox::Discard);  // the mesh is unsaved
    gui.Frame->DispatchCommand(CM_EXIT);
    QVERIFY(!THelpViewer::Window());
  }

  // The directory the frames go to is removed after the first frame: every
  // later frame is reported, and the run goes on to its end.
  void aFrameDirectoryThatDisappears() {
    InDirectory dir;
    test::Gui gui;
    Prepare(gui);
    TMorphFrame& f = *gui.Frame;
    // Real message boxes, closed after a while; ticks arrive meanwhile.
    TUserInterface::Hooks().MessageBox = nullptr;
    QStringList shown;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown << box->text();
        box->accept();
      }
    });
    closer.start(60);
    gui.Answer = test::Type({{ID_FROM, "1"}, {ID_TO, "5"}});
    f.DispatchCommand(CM_MORPH);
    QVERIFY(f.IsGenerating());
    QVERIFY(QTest::qWaitFor([] { return QFile::exists("00000000.tga"); }, 10000));
    QVERIFY(QDir(dir.Path()).removeRecursively());
    QVERIFY(QTest::qWaitFor([&] { return !f.IsGenerating(); }, 20000));
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Result:5"));
    QCOMPARE(shown, QStringList(4, QString::fromLatin1(MsgCantWriteTarga)));
    QVERIFY(QDir().mkpath(dir.Path()));
    QVERIFY(QDir::setCurrent(dir.Path()));
    QVERIFY(MakesAFrame(gui));
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::FaultTest)
#include "FaultTest.moc"

// A user who clicks everything while frames are generated: a seeded random
// run of mouse presses and drags in the views, Delete, the tool box's buttons
// and fields, play and stop, New, Open, Open Picture, the output resolution,
// Morph and Warp, Interpolate, window options, point size and colours, with
// every dialog answered or cancelled after a while by a timer, so that the
// generator's ticks come inside dialogs too. Afterwards no edit has changed a
// project while it was generated, every frame a run finished was written and
// holds what quelvane-render makes of the same project, pictures and size, and
// nothing is left generating or playing.
//
// QUELVANE_SOAK_SECONDS (default 60) sets how long the events go on,
// QUELVANE_SOAK_EVENTS (default: no limit) how many at most, and
// QUELVANE_SOAK_SEED (default 1) which sequence.
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "qt/image/WindowOptionsDialog.h"
#include "tests/app/GuiFixture.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane {

// A number from the environment, or fallback.
long long Setting(const char* name, long long fallback) {
  bool ok = false;
  const long long v = qEnvironmentVariable(name).toLongLong(&ok);
  return ok ? v : fallback;
}

namespace {

// Which file a name stands for at a moment: every write of a frame replaces
// the file by a new one, so its inode or time differs.
struct TStamp {
  bool Exists = false;
  ino_t Inode = 0;
  timespec Time{};
  bool operator==(const TStamp& o) const {
    return Exists == o.Exists && Inode == o.Inode && Time.tv_sec == o.Time.tv_sec && Time.tv_nsec == o.Time.tv_nsec;
  }
};

TStamp StampOf(const QString& path) {
  struct stat st {};
  TStamp s;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
  s.Exists = true;
  s.Inode = st.st_ino;
  s.Time = st.st_mtim;
  return s;
}

// One run of the generator, from its start to its stop, and the frames it
// finished, as they were written.
struct TRun {
  std::string Project;
  std::int16_t Width = 0, Height = 0;
  std::int16_t Kind = MODE_MORPH;
  std::int16_t Frame = -1;  // being drawn
  TStamp Before;            // its file when its drawing began
  std::map<int, QByteArray> Finished;
};

}  // namespace

class SoakTest : public QObject {
  Q_OBJECT

 private:
  const QString Examples = QStringLiteral(QUELVANE_EXAMPLES);
  // Each window opens only its own picture, so every run has the same pictures.
  QString PictureFor(const TPictureWindow* w) const {
    const QString name = QString::fromLatin1(w ? w->Name : "");
    if (name == "Final") return Examples + "/final8.bmp";
    if (name == "Background") return Examples + "/final24.bmp";
    return Examples + "/start24.bmp";  // Start, and the Result window: a 24-bit one
  }

  std::mt19937 Rng;
  int Random(int below) { return std::uniform_int_distribution<int>(0, below - 1)(Rng); }
  bool Chance(int percent) { return Random(100) < percent; }
  // The user takes a while to answer; the program's timers run meanwhile.
  void Linger(int maxMs) {
    QEventLoop loop;
    QTimer::singleShot(Random(maxMs + 1), &loop, &QEventLoop::quit);
    loop.exec();
  }

  test::Gui* Gui = nullptr;
  TMorphFrame* F = nullptr;
  QTemporaryDir Work;
  QString ProjectFile;
  std::vector<TRun> Runs;
  bool InRun = false;
  QStringList Faults;

  // The Result window's caption changes at every start, frame and stop.
  void ResultCaptionChanged() {
    TResultWindow& r = *F->ResultView;
    if (InRun) {
      TRun& run = Runs.back();
      const QString file = QString::fromStdString(FrameFileName(run.Frame));
      // Moving on means the frame was finished; a stop may come before or after that.
      if (!(StampOf(file) == run.Before)) {
        run.Finished[run.Frame] = test::Contents(file);
      } else if (r.Mode != MODE_IDLE) {
        Faults << QStringLiteral("frame %1 was finished but not written").arg(run.Frame);
      }
    }
    if (r.Mode == MODE_IDLE) {
      InRun = false;
      return;
    }
    if (!InRun) {
      InRun = true;
      TRun run;
      run.Project = F->Mesh->Serialize();
      run.Width = r.Dib->Width();
      run.Height = r.Dib->Height();
      run.Kind = r.Mode;
      Runs.push_back(std::move(run));
    }
    Runs.back().Frame = r.Frame;
    Runs.back().Before = StampOf(QString::fromStdString(FrameFileName(r.Frame)));
  }

  // Answers a dialog after a while: Ok with numbers that fit it, or Cancel.
  void AnswerLater(TDialog& d) {
    QPointer<TDialog> dialog(&d);
    const int cancel = Random(100);
    const int a = Random(1000), b = Random(1000);
    QTimer::singleShot(Random(60), dialog, [this, dialog, cancel, a, b] {
      if (!dialog || !dialog->isVisible()) return;
      if (cancel < 25) {
        dialog->Press(IDCANCEL);
        return;
      }
      const QString caption = dialog->windowTitle();
      const int n = F->FrameCount();
      if (caption == "Set the amount of frames") {
        dialog->SetDlgItemText(ID_VALUE, QString::number(a % 10 == 0 ? 43 : 2 + a % 41));
      } else if (caption == "Set new point size") {
        dialog->SetDlgItemText(ID_VALUE, QString::number(1 + a % 6));
      } else if (caption == "Set output resolution") {
        static const int sizes[][2] = {{48, 30}, {40, 25}, {64, 40}, {33, 17}, {1, 1}};
        const auto& s = sizes[a % 5];
        dialog->SetDlgItemText(ID_X, QString::number(s[0]));
        dialog->SetDlgItemText(ID_Y, QString::number(s[1]));
      } else if (caption == "Morph" || caption == "Warp") {
        const int from = 1 + a % n;
        dialog->SetDlgItemText(ID_FROM, QString::number(from));
        dialog->SetDlgItemText(ID_TO, QString::number(b % 4 == 0 ? n : from + b % (n - from + 1)));
      } else if (dialog->Control(ID_STRETCH)) {
        if (a % 2) dialog->CheckDlgButton(ID_STRETCH, !dialog->IsDlgButtonChecked(ID_STRETCH));
        if (b % 2) dialog->CheckDlgButton(ID_PRESTRETCH, !dialog->IsDlgButtonChecked(ID_PRESTRETCH));
        if (a % 3 == 0) dialog->Press(ID_NORMALRES);
      }
      dialog->Press(IDOK);
    });
  }

  TFrameView* AnyView() {
    TFrameView* views[] = {F->StartView, F->FinalView, F->BackgroundView};
    return views[Random(3)];
  }
  QPoint AnyPoint(QWidget* w) { return {Random(w->width() + 40) - 20, Random(w->height() + 40) - 20}; }
  static void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  void Drag(TFrameView& v) {
    QWidget* vp = v.viewport();
    Mouse(vp, QEvent::MouseButtonPress, AnyPoint(vp), Qt::LeftButton, Qt::LeftButton);
    for (int i = Random(6); i >= 0; --i) {
      Mouse(vp, QEvent::MouseMove, AnyPoint(vp), Qt::NoButton, Qt::LeftButton);
      if (Chance(30)) Linger(30);
    }
    Mouse(vp, QEvent::MouseButtonRelease, AnyPoint(vp), Qt::LeftButton, Qt::NoButton);
  }
  void Activate(QWidget* w) {
    if (auto* p = qobject_cast<TPictureWindow*>(w)) F->Client()->setActiveSubWindow(p->SubWindow());
  }
  void TypeField(QLineEdit* field) {
    field->selectAll();
    QTest::keyClicks(field, QString::number(Random(50) - 5));
  }

  // One event of the user's.
  void Fire() {
    const int e = Random(100);
    TToolWnd& tools = *F->ToolBox;
    if (e < 22) {
      TFrameView& v = *AnyView();
      QTest::mouseClick(v.viewport(), Qt::RightButton, Qt::NoModifier, AnyPoint(v.viewport()));
    } else if (e < 34) {
      Drag(*AnyView());
    } else if (e < 40) {
      QTest::keyClick(AnyView()->viewport(), Qt::Key_Delete);
    } else if (e < 52) {
      static const int buttons[] = {ID_MORPHBUTTON, ID_WARPBUTTON,        ID_PLAYBUTTON,     ID_NEXTBUTTON,
                                    ID_PREVBUTTON,  ID_INTERPOLATEBUTTON, ID_SETFRAMEBUTTON, ID_PLAYBUTTON,
                                    ID_NEXTBUTTON,  ID_SETFRAMEBUTTON};
      // Stop ends the run too: pressed now and then, so runs last a while.
      const int id = Chance(3) ? ID_STOPBUTTON : buttons[Random(10)];
      QTest::mouseClick(tools.Button(id), Qt::LeftButton);
    } else if (e < 57) {
      QLineEdit* fields[] = {tools.FromEdit, tools.ToEdit, tools.FrameEdit};
      TypeField(fields[Random(3)]);
    } else if (e < 63) {
      TPictureWindow* target = Chance(50) ? static_cast<TPictureWindow*>(AnyView()) : F->ActiveChild();
      if (Chance(95)) {
        PostMessage(target, WM_PLAY, 0,
                    MakeLong(static_cast<std::uint16_t>(Random(F->FrameCount())),
                             static_cast<std::uint16_t>(Random(F->FrameCount()))));
      } else {
        PostMessage(Chance(50) ? static_cast<QObject*>(target) : F, WM_STOP);
      }
    } else if (e < 69) {
      QWidget* windows[] = {F->StartView, F->FinalView, F->BackgroundView, F->ResultView};
      Activate(windows[Random(4)]);
    } else if (e < 73) {
      PostMessage(F, WM_INTERPOLATE, 0,
                  MakeLong(static_cast<std::uint16_t>(Random(F->FrameCount())),
                           static_cast<std::uint16_t>(Random(F->FrameCount()))));
    } else if (e < 75) {
      QTest::keyClick(AnyView()->viewport(), 'n');  // the accelerator for New
    } else if (e < 87) {
      static const int commands[] = {CM_FILENEW,     CM_FILEOPEN,      CM_FILESAVE,  CM_OPENPICTURE,
                                     CM_OPENPICTURE, CM_RESOLUTION,    CM_MORPH,     CM_MORPH,
                                     CM_WARP,        CM_WINDOWOPTIONS, CM_POINTSIZE, CM_LINECOLOR,
                                     CM_SELCOLOR,    CM_TILECHILDREN,  CM_FILEOPEN,  CM_CASCADECHILDREN};
      F->DispatchCommand(commands[Random(16)]);
    } else if (!F->IsGenerating() && Chance(40)) {
      // Keeps the generator busy: most of the time a run is going.
      PostMessage(F, WM_COMMAND, CM_MORPH);
    } else {
      Linger(40);
    }
  }

  // Renders each run's finished frames with the batch renderer, once per
  // project, size and kind, and compares them byte for byte.
  int Compare() {
    struct TKey {
      std::string Project;
      std::int16_t Width, Height, Kind;
      bool operator<(const TKey& o) const {
        return std::tie(Project, Width, Height, Kind) < std::tie(o.Project, o.Width, o.Height, o.Kind);
      }
    };
    std::map<TKey, std::map<int, std::vector<const QByteArray*>>> wanted;
    for (const TRun& run : Runs)
      for (const auto& [frame, bytes] : run.Finished)
        wanted[{run.Project, run.Width, run.Height, run.Kind}][frame].push_back(&bytes);
    int compared = 0, job = 0;
    for (const auto& [key, frames] : wanted) {
      const QString dir = Work.filePath(QStringLiteral("render%1").arg(job++));
      const QString project = dir + ".mrf";
      QFile out(project);
      if (!out.open(QIODevice::WriteOnly) || out.write(key.Project.data(), static_cast<qint64>(key.Project.size())) !=
                                                 static_cast<qint64>(key.Project.size())) {
        Faults << "can't write " + project;
        continue;
      }
      out.close();
      QStringList args{"-q",
                       "-s",
                       Examples + "/start24.bmp",
                       "-f",
                       Examples + "/final8.bmp",
                       "-b",
                       Examples + "/final24.bmp",
                       "--size",
                       QStringLiteral("%1x%2").arg(key.Width).arg(key.Height),
                       "--from",
                       QString::number(frames.begin()->first + 1),
                       "--to",
                       QString::number(frames.rbegin()->first + 1),
                       "-j",
                       "1",
                       "-o",
                       dir,
                       project};
      if (key.Kind == MODE_WARP) args.prepend("--warp");
      QProcess render;
      render.setProcessChannelMode(QProcess::ForwardedChannels);
      render.start(QStringLiteral(QUELVANE_RENDER_TOOL), args);
      if (!render.waitForFinished(120000) || render.exitCode() != 0) {
        Faults << "quelvane-render failed: " + args.join(' ');
        continue;
      }
      for (const auto& [frame, copies] : frames) {
        const QByteArray expected = test::Contents(dir + "/" + QString::fromStdString(FrameFileName(frame)));
        for (const QByteArray* bytes : copies) {
          ++compared;
          if (*bytes != expected)
            Faults << QStringLiteral("frame %1 at %2x%3 differs from quelvane-render's")
                          .arg(frame)
                          .arg(key.Width)
                          .arg(key.Height);
        }
      }
    }
    return compared;
  }

 private slots:
  void aBusyUserLosesNothing() {
    const long long seconds = Setting("QUELVANE_SOAK_SECONDS", 60);
    const long long maxEvents = Setting("QUELVANE_SOAK_EVENTS", 0);
    Rng.seed(static_cast<unsigned>(Setting("QUELVANE_SOAK_SEED", 1)));
    QVERIFY(Work.isValid());
    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Work.path()));  // the frames land here
    {
      test::MeshBuilder mesh(30);
      mesh.Random(12, 16, 7);
      ProjectFile = Work.filePath("soak.mrf");
      QVERIFY(mesh.Mesh->Save(ProjectFile.toStdString()));
    }

    test::Gui gui;
    Gui = &gui;
    F = gui.Frame;
    auto& hooks = TUserInterface::Hooks();
    hooks.OpenFile = [this](const TFileRequest& r) -> std::optional<QString> {
      Linger(40);
      const int pick = Random(10);
      if (pick < 3) return std::nullopt;
      if (pick == 3) return Work.filePath("missing");
      if (r.Pattern == "*.bmp") return pick == 4 ? ProjectFile : PictureFor(F->ActiveChild());
      return pick == 4 ? Examples + "/start24.bmp" : ProjectFile;
    };
    hooks.SaveFile = [this](const TFileRequest&) -> std::optional<QString> {
      Linger(40);
      if (Chance(30)) return std::nullopt;
      return Work.filePath(Chance(20) ? "no/such/dir/saved.mrf" : "saved.mrf");
    };
    hooks.ChooseColor = [this](QWidget*) -> std::optional<TColor> {
      Linger(40);
      if (Chance(30)) return std::nullopt;
      return TColor{static_cast<std::uint8_t>(Random(256)), static_cast<std::uint8_t>(Random(256)),
                    static_cast<std::uint8_t>(Random(256))};
    };
    gui.Answer = [this](TDialog& d) {
      AnswerLater(d);
      return d.exec();
    };
    // Message boxes that ask (whether to save changes) get a random button after a while.
    QTimer asker;
    connect(&asker, &QTimer::timeout, this, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        if (!box->buttons().isEmpty() && Chance(50)) box->buttons()[Random(box->buttons().size())]->click();
    });
    asker.start(20);
    connect(F->ResultView, &QWidget::windowTitleChanged, this, &SoakTest::ResultCaptionChanged);

    F->StartView->LoadPicture(PictureFor(F->StartView));
    F->FinalView->LoadPicture(PictureFor(F->FinalView));
    F->BackgroundView->LoadPicture(PictureFor(F->BackgroundView));
    QVERIFY(F->OpenProject(ProjectFile));
    gui.Answer = test::Type({{ID_X, "48"}, {ID_Y, "30"}});
    F->DispatchCommand(CM_RESOLUTION);
    gui.Answer = [this](TDialog& d) {
      AnswerLater(d);
      return d.exec();
    };

    QElapsedTimer clock;
    clock.start();
    long long events = 0;
    while (clock.elapsed() < seconds * 1000 && (maxEvents == 0 || events < maxEvents)) {
      const bool inRun = InRun;
      const std::size_t runs = Runs.size();
      Fire();
      ++events;
      QCoreApplication::processEvents();
      // Only within one run: between a stop and the next start edits are allowed.
      if (inRun && InRun && Runs.size() == runs && F->Mesh->Serialize() != Runs.back().Project)
        Faults << QStringLiteral("event %1 changed the project while it was generated").arg(events);
      if (Faults.size() > 20) break;
    }
    const double elapsed = clock.elapsed() / 1000.0;

    // The user stops everything: the run, and each view's playing.
    for (QWidget* w : {static_cast<QWidget*>(F->StartView), static_cast<QWidget*>(F->FinalView),
                       static_cast<QWidget*>(F->BackgroundView)}) {
      Activate(w);
      QTest::mouseClick(F->ToolBox->Button(ID_STOPBUTTON), Qt::LeftButton);
      test::Gui::Settle();
    }
    QVERIFY(!F->IsGenerating());
    QVERIFY(!F->IsPlaying());
    for (TFrameView* v : {F->StartView, F->FinalView, F->BackgroundView}) QCOMPARE(v->Mode, MODE_IDLE);

    int finished = 0;
    for (const TRun& run : Runs) finished += static_cast<int>(run.Finished.size());
    const int compared = Compare();
    std::printf(
        "soak: seed %lld, %lld events in %.1f s, %zu runs, %d frames finished, %d compared with "
        "quelvane-render, %lld messages\n",
        Setting("QUELVANE_SOAK_SEED", 1), events, elapsed, Runs.size(), finished, compared,
        static_cast<long long>(gui.Messages.size()));
    std::fflush(stdout);
    QDir::setCurrent(home);
    QVERIFY2(Faults.isEmpty(), qPrintable(Faults.join('\n')));
    QVERIFY(finished > 0);
    Gui = nullptr;
    F = nullptr;
  }
};

}  // namespace quelvane

// QTEST_MAIN, with QtTest's watchdog (five minutes a test function by
// default) moved past the soak's own length.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
    qputenv("QTEST_FUNCTION_TIMEOUT",
            QByteArray::number((quelvane::Setting("QUELVANE_SOAK_SECONDS", 60) + 600) * 1000));
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  quelvane::SoakTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "SoakTest.moc"

// File, Export video: the last run's frames into a video chosen in the save
// dialog, with a progress dialog that can be cancelled.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/ExportVideoDialog.h"
#include "render/TargaFile.h"
#include "tests/app/GuiFixture.h"

namespace quelvane {

class ExportVideoTest : public QObject {
  Q_OBJECT

 private:
  const QString Examples = QStringLiteral(QUELVANE_EXAMPLES);

  // Morphs frames 15 and 16 (counted from 1) through the menu and waits for the end.
  bool RunTwoFrames(test::Gui& gui) {
    TMorphFrame& f = *gui.Frame;
    f.StartView->LoadPicture(Examples + "/start24.bmp");
    f.FinalView->LoadPicture(Examples + "/final24.bmp");
    if (!f.Mesh->Load((Examples + "/faces.mrf").toStdString())) return false;
    gui.Answer = test::Type({{ID_FROM, "15"}, {ID_TO, "16"}});
    f.DispatchCommand(CM_MORPH);
    return QTest::qWaitFor([&] { return !f.IsGenerating(); }, 60000);
  }

  // Frames ffprobe counts in a video, or -1.
  static int FramesIn(const QString& video) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_frames,width,height", "-of", "csv=p=0", video});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) return -1;
    const QStringList fields = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().split(',');
    if (fields.size() != 3 || fields[0] != "320" || fields[1] != "200") return -1;
    return fields[2].toInt();
  }

  // Frames numbered first .. first + count - 1 as a run leaves them, each a
  // shade of its own.
  static void WriteFrames(const test::InDirectory& dir, int first, int count, std::int16_t w, std::int16_t h) {
    for (int f = first; f < first + count; ++f) {
      TDib24 frame(w, h);
      for (std::int16_t y = 0; y < h; ++y)
        for (std::int16_t x = 0; x < w; ++x)
          frame.WritePixel(x, y, TRgb{static_cast<std::uint8_t>(9 * f), static_cast<std::uint8_t>(x), 80});
      QVERIFY(TTargaFile().Write(QString::asprintf("%s/%08d.tga", qPrintable(dir.Path()), f).toStdString(), frame));
    }
  }

  static bool StatusSays(test::Gui& gui, const QString& text) {
    for (QLabel* label : gui.Frame->statusBar()->findChildren<QLabel*>())
      if (label->text() == text) return true;
    return false;
  }

 private slots:
  void withoutARunThereIsNothingToExport() {
    test::Gui gui;
    test::InDirectory dir;
    gui.NextFile = dir.File("v.mp4");
    gui.Frame->DispatchCommand(CM_EXPORTVIDEO);
    QCOMPARE(gui.Messages, QStringList{"There are no frames to export: make them with Morph or Warp first"});
    QVERIFY(gui.Requests.empty());
    QVERIFY(dir.Files().isEmpty());
  }

  void writesTheLastRunsFramesToTheChosenVideo() {
    test::Gui gui;
    test::InDirectory dir;
    QVERIFY(RunTwoFrames(gui));
    QCOMPARE(dir.Files(), (QStringList{"00000014.tga", "00000015.tga"}));
    gui.Requests.clear();
    gui.NextFile = dir.File("v.webm");
    gui.Frame->DispatchCommand(CM_EXPORTVIDEO);
    QVERIFY(gui.Messages.isEmpty());
    QCOMPARE(gui.Requests.size(), std::size_t{1});
    QCOMPARE(FileDialogFilter(gui.Requests[0]), QStringLiteral("Videos (*.mp4 *.webm *.gif)"));
    QVERIFY(gui.Requests[0].OverwritePrompt);
    QCOMPARE(FramesIn(dir.File("v.webm")), 2);
    QCOMPARE(dir.Files().size(), 3);
  }

  void takesTheFramesOfAnEarlierRunAndRunsThemBackWhenAsked() {
    test::Gui gui;
    test::InDirectory dir;
    // An earlier session's frames 3 to 5 (and one of another run): no run in this one.
    WriteFrames(dir, 3, 3, 320, 200);
    WriteFrames(dir, 9, 1, 320, 200);
    gui.NextFile = dir.File("v.mp4");
    gui.Answer = [](TDialog& d) {
      d.SetDlgItemText(ID_VIDEOFPS, "25");
      d.CheckDlgButton(ID_PINGPONG, true);
      d.Press(IDOK);
      return d.result();
    };
    gui.Frame->DispatchCommand(CM_EXPORTVIDEO);
    QVERIFY2(gui.Messages.isEmpty(), qPrintable(gui.Messages.join('|')));
    QCOMPARE(gui.DialogCaptions, QStringList{"Export video"});
    QCOMPARE(FramesIn(dir.File("v.mp4")), 4);  // 3, 4, 5, 4
    QVERIFY(StatusSays(gui, "Video written to " + QDir::toNativeSeparators(dir.File("v.mp4"))));

    // The choice is kept for the next export; a rate no GIF has is refused
    // with the reason, leaving nothing.
    bool keptPingPong = false;
    QString keptFps;
    gui.Answer = [&](TDialog& d) {
      keptPingPong = d.IsDlgButtonChecked(ID_PINGPONG);
      keptFps = d.GetDlgItemText(ID_VIDEOFPS);
      d.SetDlgItemText(ID_VIDEOFPS, "120");
      d.Press(IDOK);
      return d.result();
    };
    gui.NextFile = dir.File("v.gif");
    gui.Frame->DispatchCommand(CM_EXPORTVIDEO);
    QVERIFY(keptPingPong);
    QCOMPARE(keptFps, QStringLiteral("25"));
    QCOMPARE(gui.Messages,
             QStringList{"Can't write the video file\na GIF video shows 1 to 100 frames a second, not 120"});
    QVERIFY(!QFileInfo::exists(dir.File("v.gif")));
  }

  // With the pictures and the project and no run, Export video renders the
  // project straight into the video: the frames and timings typed into the
  // dialog, ping-pong kept in memory, and no frame file written.
  void rendersTheProjectStraightIntoTheVideo() {
    test::Gui gui;
    test::InDirectory dir;
    TMorphFrame& f = *gui.Frame;
    f.StartView->LoadPicture(Examples + "/start24.bmp");
    f.FinalView->LoadPicture(Examples + "/final24.bmp");
    QVERIFY(f.Mesh->Load((Examples + "/faces.mrf").toStdString()));
    bool renderOffered = false;
    gui.Answer = [&](TDialog& d) {
      renderOffered = d.IsDlgButtonChecked(ID_VIDEORENDER);
      auto* frames = qobject_cast<QLineEdit*>(d.Control(ID_VIDEOFRAMES));
      frames->selectAll();
      QTest::keyClicks(frames, "45");
      auto* colour = qobject_cast<QComboBox*>(d.Control(ID_VIDEOCOLOUR));
      colour->lineEdit()->selectAll();
      QTest::keyClicks(colour->lineEdit(), "ease-in-out");
      QTest::mouseClick(d.Control(ID_PINGPONG), Qt::LeftButton);
      QTest::mouseClick(d.Control(IDOK), Qt::LeftButton);
      return d.result();
    };
    gui.NextFile = dir.File("v.mp4");
    f.DispatchCommand(CM_EXPORTVIDEO);
    QVERIFY2(gui.Messages.isEmpty(), qPrintable(gui.Messages.join('|')));
    QVERIFY(renderOffered);
    QCOMPARE(FramesIn(dir.File("v.mp4")), 2 * 45 - 2);
    QCOMPARE(dir.Files(), QStringList{"v.mp4"});
    // An amount the renderer can't take keeps the dialog open and says why.
    gui.Answer = [](TDialog& d) {
      d.SetDlgItemText(ID_VIDEOFRAMES, "1");
      d.Press(IDOK);
      const bool open = d.result() != IDOK;
      d.Press(IDCANCEL);
      return open ? IDCANCEL : IDOK;
    };
    gui.NextFile = dir.File("w.mp4");
    f.DispatchCommand(CM_EXPORTVIDEO);
    QCOMPARE(gui.Messages, QStringList{"The amount of frames must lie between 2 and 100000"});
    QVERIFY(!QFileInfo::exists(dir.File("w.mp4")));
  }

  // Cancel in each phase: a GIF's palette pass and its writing pass, an MP4.
  // The dialog keeps answering while the frames are encoded elsewhere, and
  // the encoder stops before its next frame, leaving no file.
  void cancelEndsTheExportInEveryPhase() {
    test::Gui gui;
    test::InDirectory dir;
    const int frames = 24;
    WriteFrames(dir, 0, frames, 640, 480);
    const QStringList before = dir.Files();
    struct Case {
      const char* Video;
      int PressAt;  // steps done
      int Steps;
    };
    for (const Case& c :
         {Case{"v.gif", 3, 2 * frames}, Case{"v.gif", frames + 3, 2 * frames}, Case{"v.mp4", 3, frames}}) {
      gui.Answer = [](TDialog& d) {
        d.Press(IDOK);
        return d.result();
      };
      gui.NextFile = dir.File(c.Video);
      int pressedAt = -1, maximum = -1;
      QTimer press;
      QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* progress = qobject_cast<QProgressDialog*>(w);
              progress && progress->isVisible() && pressedAt < 0 && progress->value() >= c.PressAt) {
            pressedAt = progress->value();
            maximum = progress->maximum();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
          }
      });
      press.start(0);
      gui.Frame->DispatchCommand(CM_EXPORTVIDEO);
      press.stop();
      QVERIFY2(pressedAt >= c.PressAt, c.Video);
      QCOMPARE(maximum, c.Steps);
      QVERIFY2(pressedAt < c.Steps, c.Video);  // before the end: the export was cut short
      QVERIFY(gui.Messages.isEmpty());
      QCOMPARE(dir.Files(), before);
      QCOMPARE(QDir(dir.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), frames);
    }
  }

  void cancellingTheProgressLeavesNoVideo() {
    test::Gui gui;
    test::InDirectory dir;
    QVERIFY(RunTwoFrames(gui));
    gui.NextFile = dir.File("v.mp4");
    bool pressed = false;
    // Cancel is pressed as soon as the dialog shows, before the last frame.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible() && !pressed) {
          QCOMPARE(progress->labelText(), QStringLiteral("Writing the video..."));
          QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
          pressed = true;
        }
    });
    press.start(0);
    gui.Frame->DispatchCommand(CM_EXPORTVIDEO);
    press.stop();
    QVERIFY(pressed);
    QVERIFY(gui.Messages.isEmpty());
    QCOMPARE(dir.Files(), (QStringList{"00000014.tga", "00000015.tga"}));
  }

  void aVideoThatCantBeWrittenIsReported() {
    test::Gui gui;
    test::InDirectory dir;
    QVERIFY(RunTwoFrames(gui));
    gui.NextFile = dir.File("00000014.tga/v.gif");  // under a file: no directory there
    gui.Frame->DispatchCommand(CM_EXPORTVIDEO);
    // The reason follows, with the file.
    QCOMPARE(gui.Messages, QStringList{"Can't write the video file\ncan't create " + dir.File("00000014.tga/v.gif") +
                                       ": Not a directory"});
    QCOMPARE(dir.Files(), (QStringList{"00000014.tga", "00000015.tga"}));
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::ExportVideoTest)
#include "ExportVideoTest.moc"

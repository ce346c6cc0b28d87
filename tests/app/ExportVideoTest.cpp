// File, Export video: the last run's frames into a video chosen in the save
// dialog, with a progress dialog that can be cancelled.
#include <QDir>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
    // The message says why, as the writer does.
    QCOMPARE(gui.Messages.size(), 1);
    const QString prefix = QStringLiteral("Can't write the video file: ");
    QVERIFY2(gui.Messages[0].startsWith(prefix) && gui.Messages[0].size() > prefix.size(), qPrintable(gui.Messages[0]));
    QCOMPARE(dir.Files(), (QStringList{"00000014.tga", "00000015.tga"}));
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::ExportVideoTest)
#include "ExportVideoTest.moc"

// The recovery copy of the project: written a while after a change, gone
// after a save, New or a clean exit, offered back after a crash, and left
// alone by a second program running beside the first.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "app/RecoveryFile.h"
#include "tests/app/GuiFixture.h"

namespace quelvane {

class RecoveryTest : public QObject {
  Q_OBJECT

 private:
  static constexpr int Delay = 50;
  const QString Examples = QStringLiteral(QUELVANE_EXAMPLES);

  static QByteArray Project(const TMorphFrame& f) { return QByteArray::fromStdString(f.Mesh->Serialize()); }
  // A right press on empty space in the Start view: a new point.
  static void AddPoint(TMorphFrame& f, QPoint at) {
    QTest::mouseClick(f.StartView->viewport(), Qt::RightButton, Qt::NoModifier, at);
  }
  static void GivePicture(TMorphFrame& f) { f.StartView->SetDib(std::make_unique<TDib24>(64, 48)); }
  // The program keeping its copy in a directory of its own, with a picture
  // in the Start view to click on.
  struct TKept {
    QTemporaryDir Dir;  // outlives the program, which unlocks it
    test::Gui Gui;
    TMorphFrame& F = *Gui.Frame;
    QString Copy;
    TKept() {
      F.KeepRecovery(Dir.path(), Delay);
      Copy = F.Recovery()->Path();
      GivePicture(F);
    }
  };

  // What an earlier run left: faces.mrf as its recovery copy.
  void LeaveCopy(const QString& dir) const {
    QDir().mkpath(dir);
    QFile::remove(dir + "/recovery.mrf");
    QVERIFY(QFile::copy(Examples + "/faces.mrf", dir + "/recovery.mrf"));
  }

 private slots:
  void init() { TMorphMesh::PointSize = TMorphMesh::DefaultPointSize; }

  void theDirectoryFollowsTheStateHome_data() {
    QTest::addColumn<QByteArray>("stateHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << QByteArray("/tmp/state") << QStringLiteral("/tmp/state/quelvane");
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.local/state/quelvane";
    QTest::newRow("relative, ignored") << QByteArray("state") << QDir::homePath() + "/.local/state/quelvane";
  }
  void theDirectoryFollowsTheStateHome() {
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, expected);
    const QByteArray before = qgetenv("XDG_STATE_HOME");
    if (stateHome.isEmpty()) {
      qunsetenv("XDG_STATE_HOME");
    } else {
      qputenv("XDG_STATE_HOME", stateHome);
    }
    QCOMPARE(TRecoveryFile::DefaultDirectory(), expected);
    qputenv("XDG_STATE_HOME", before);
  }

  void aChangeIsWrittenAfterTheDelay() {
    TKept kept;
    TMorphFrame& f = kept.F;
    const QString& copy = kept.Copy;
    AddPoint(f, {20, 20});
    QVERIFY(!QFile::exists(copy));  // not before the delay
    QTRY_VERIFY(QFile::exists(copy));
    QCOMPARE(test::Contents(copy), Project(f));
    // A second change rewrites it.
    AddPoint(f, {40, 30});
    QTRY_COMPARE(test::Contents(copy), Project(f));
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{2});
    // A change that changes nothing writes nothing new.
    const QDateTime written = QFileInfo(copy).lastModified();
    f.RepaintFrames(0, 29);
    QTest::qWait(3 * Delay);
    QCOMPARE(QFileInfo(copy).lastModified(), written);
  }

  // What ends the need for a copy, and what brings it back.
  void savedOrEmptiedProjectsKeepNoCopy() {
    TKept kept;
    TMorphFrame& f = kept.F;
    const QString& copy = kept.Copy;
    AddPoint(f, {20, 20});
    QTRY_VERIFY(QFile::exists(copy));
    kept.Gui.NextFile = kept.Dir.filePath("saved.mrf");
    f.DispatchCommand(CM_FILESAVE);
    QVERIFY(!QFile::exists(copy));
    AddPoint(f, {40, 30});
    QTRY_VERIFY(QFile::exists(copy));
    // Back to what was saved: nothing to keep.
    QTest::keyClick(f.StartView->viewport(), Qt::Key_Delete);
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{1});
    QTRY_VERIFY(!QFile::exists(copy));
    AddPoint(f, {40, 30});
    QTRY_VERIFY(QFile::exists(copy));
    // A save that fails keeps the copy.
    kept.Gui.NextFile = kept.Dir.filePath("no/such/dir/p.mrf");
    f.DispatchCommand(CM_FILESAVEAS);
    QVERIFY(QFile::exists(copy));
    kept.Gui.Answer = test::Type({});
    kept.Gui.AnswerBox(QMessageBox::Discard);  // the unsaved point
    f.DispatchCommand(CM_FILENEW);
    QVERIFY(!QFile::exists(copy));
    AddPoint(f, {40, 30});
    QTRY_VERIFY(QFile::exists(copy));
  }

  void aCleanExitRemovesTheCopy() {
    QTemporaryDir dir;
    QString copy;
    {
      test::Gui gui;
      gui.Frame->KeepRecovery(dir.path(), Delay);
      copy = gui.Frame->Recovery()->Path();
      GivePicture(*gui.Frame);
      AddPoint(*gui.Frame, {20, 20});
      QTRY_VERIFY(QFile::exists(copy));
      gui.AnswerBox(QMessageBox::Discard);
      gui.Frame->DispatchCommand(CM_EXIT);
    }
    QVERIFY(!QFile::exists(copy));
  }

  void aCopyThatCantBeWrittenIsTriedAgain() {
    TKept kept;
    TMorphFrame& f = kept.F;
    const QString& copy = kept.Copy;
    QVERIFY(QDir().mkpath(copy));  // a directory where the file should go
    AddPoint(f, {20, 20});
    QTest::qWait(3 * Delay);
    QVERIFY(!f.Recovery()->Flush());
    QVERIFY(QDir().rmdir(copy));
    AddPoint(f, {40, 30});
    QTRY_COMPARE(test::Contents(copy), Project(f));
  }

  // A copy that can't be kept is told of once, with why: a folder that can't
  // be made, or a copy that can't be written however often it is tried.
  void aCopyThatCantBeKeptIsToldOfOnce_data() {
    QTest::addColumn<bool>("folderUnusable");
    QTest::addColumn<QString>("why");  // DIR: the recovery folder
    QTest::newRow("folder can't be made") << true << "the folder DIR can't be made";
    QTest::newRow("copy can't be written") << false << "DIR/recovery.mrf is a folder";
  }

  void aCopyThatCantBeKeptIsToldOfOnce() {
    QFETCH(bool, folderUnusable);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QFile file(dir.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = folderUnusable ? dir.filePath("file/quelvane") : dir.filePath("quelvane");
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    f.KeepRecovery(folder, Delay);
    if (!folderUnusable) QVERIFY(QDir().mkpath(folder + "/recovery.mrf"));  // a directory where the copy goes
    GivePicture(f);
    for (const QPoint at : {QPoint{20, 20}, QPoint{40, 30}, QPoint{10, 40}}) {
      AddPoint(f, at);
      QTest::qWait(3 * Delay);
    }
    QCOMPARE(gui.Messages,
             QStringList{"Quelvane can't keep a recovery copy of the project: " + QString(why).replace("DIR", folder) +
                         ". Work not saved is not kept against a crash."});
  }

  // The offer of a copy an earlier run left, and each answer.
  void aLeftCopyIsOffered_data() {
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("restored") << true << false;
    QTest::newRow("declined") << false << false;
    QTest::newRow("damaged, restored") << true << true;
  }
  void aLeftCopyIsOffered() {
    QFETCH(bool, restore);
    QFETCH(bool, damaged);
    QTemporaryDir dir;
    LeaveCopy(dir.path());
    const QString copy = dir.filePath("recovery.mrf");
    if (damaged) QVERIFY(QFile::resize(copy, 100));
    const QString when = QLocale().toString(QFileInfo(copy).lastModified(), QLocale::ShortFormat);
    test::Gui gui;
    QStringList asked;
    TUserInterface::Hooks().YesNo = [&](const QString& text, const QString&) {
      asked << text;
      return restore;
    };
    gui.Frame->KeepRecovery(dir.path(), Delay);
    QCOMPARE(asked, QStringList{"Quelvane was not closed properly. Restore the project it kept at " + when + "?"});
    const auto faces = TMorphMesh::Create(nullptr, 30);
    QVERIFY(faces->Load((Examples + "/faces.mrf").toStdString()));
    if (restore && !damaged) {
      QCOMPARE(Project(*gui.Frame), QByteArray::fromStdString(faces->Serialize()));
      QCOMPARE(gui.Frame->FinalView->Caption(), QStringLiteral("Final:%1").arg(faces->FrameCount()));
      // Still unsaved: the copy stays, and is what the project holds.
      QTest::qWait(3 * Delay);
      QCOMPARE(test::Contents(copy), Project(*gui.Frame));
    } else {
      QCOMPARE(gui.Frame->Mesh->PointCount(), std::int16_t{0});
      QVERIFY(!QFile::exists(copy));
    }
  }

  // A restored copy is work no save has put on the disk: untitled and
  // unsaved, so Exit asks, Save asks for a file (starting at the one the copy
  // was kept from), and the copy stays until the work is saved elsewhere or
  // discarded.
  void aRestoredCopyStaysUnsavedWork_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer");  // to the second Exit's question
    QTest::newRow("edited, saved elsewhere") << true << int{QMessageBox::Save};
    QTest::newRow("unedited, saved elsewhere") << false << int{QMessageBox::Save};
    QTest::newRow("edited, discarded") << true << int{QMessageBox::Discard};
  }
  void aRestoredCopyStaysUnsavedWork() {
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QTemporaryDir dir;
    LeaveCopy(dir.path());
    const QString copy = dir.filePath("recovery.mrf"), former = dir.filePath("work/faces.mrf");
    QFile note(dir.filePath("recovery.path"));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write(former.toUtf8());
    note.close();
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    TUserInterface::Hooks().YesNo = [](const QString&, const QString&) { return true; };
    std::optional<QString> saveAnswer;  // cancelled
    QStringList suggested;
    TUserInterface::Hooks().SaveFile = [&](const TFileRequest& r) {
      suggested << r.SuggestedFile;
      return saveAnswer;
    };
    f.KeepRecovery(dir.path(), Delay);
    QCOMPARE(f.ProjectFile(), QString());
    QCOMPARE(gui.StatusText("Project"), QStringLiteral("untitled *"));
    QVERIFY(!f.MenuAction(CM_EDITUNDO)->isEnabled());  // the work starts here
    if (edited) {
      GivePicture(f);
      AddPoint(f, {20, 20});
    }
    const QByteArray work = Project(f);

    gui.AnswerBox(QMessageBox::Save);
    f.DispatchCommand(CM_EXIT);
    QCOMPARE(gui.BoxTexts, QStringList{"Save changes to the project?"});
    QCOMPARE(suggested, QStringList{former});
    QVERIFY(f.isVisible());
    QTRY_COMPARE(test::Contents(copy), work);

    const QString elsewhere = dir.filePath("saved.mrf");
    saveAnswer = elsewhere;
    gui.AnswerBox(static_cast<QMessageBox::StandardButton>(answer));
    f.DispatchCommand(CM_EXIT);
    QVERIFY(!f.isVisible());
    if (answer == QMessageBox::Save) {
      QCOMPARE(test::Contents(elsewhere), work);
      QVERIFY(!QFile::exists(copy));
    } else {
      QVERIFY(!QFile::exists(elsewhere));
    }
    QVERIFY(!QFile::exists(former));
    gui.App.reset();  // the clean exit's end
    QVERIFY(!QFile::exists(copy));
  }

  void aSecondProgramKeepsNoCopyAndOffersNone() {
    QTemporaryDir dir;
    test::Gui first;
    first.Frame->KeepRecovery(dir.path(), Delay);
    GivePicture(*first.Frame);
    AddPoint(*first.Frame, {20, 20});
    QTRY_VERIFY(QFile::exists(dir.filePath("recovery.mrf")));
    int asked = 0;
    TUserInterface::Hooks().YesNo = [&](const QString&, const QString&) { return ++asked, true; };
    TMorphFrame second(QStringLiteral("second"));
    second.KeepRecovery(dir.path(), Delay);
    QCOMPARE(asked, 0);
    QCOMPARE(second.Recovery(), nullptr);
    QCOMPARE(second.Mesh->PointCount(), std::int16_t{0});
  }

  // The real program, killed after a change, and started again.
  void aKilledProgramsWorkIsOfferedBack() {
    QTemporaryDir state;
    const QString project = Examples + "/faces.mrf";
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_STATE_HOME", state.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Opening a project counts as a change: it is not saved from this run.
    program.start(QStringLiteral(QUELVANE_PROGRAM), {project});
    QVERIFY(program.waitForStarted());
    const QString copy = state.path() + "/quelvane/recovery.mrf";
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 60000);
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);

    const auto faces = TMorphMesh::Create(nullptr, 30);
    QVERIFY(faces->Load(project.toStdString()));
    QCOMPARE(test::Contents(copy), QByteArray::fromStdString(faces->Serialize()));
    // Started again, as the program starts: the dead program's lock is stale.
    test::Gui gui;
    int asked = 0;
    TUserInterface::Hooks().YesNo = [&](const QString&, const QString&) { return ++asked, true; };
    gui.Frame->KeepRecovery(state.path() + "/quelvane", Delay);
    QCOMPARE(asked, 1);
    QVERIFY(gui.Frame->Recovery());
    QCOMPARE(Project(*gui.Frame), QByteArray::fromStdString(faces->Serialize()));
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::RecoveryTest)
#include "RecoveryTest.moc"

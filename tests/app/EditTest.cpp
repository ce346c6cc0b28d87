// Beyond the original: the question before unsaved changes are lost, undo
// and redo of mesh edits, and the frame saying why instead of staying silent.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/GuiFixture.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane {

namespace {

constexpr int CloseTheWindow = -1;  // the frame's own close, not a command

std::int16_t PointsIn(const QString& path) {
  auto mesh = TMorphMesh::Create(nullptr, 1);
  return mesh->Load(path.toStdString()) ? mesh->PointCount() : std::int16_t{-1};
}

void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace

class EditTest : public QObject {
  Q_OBJECT

 private:
  const QString Examples = QStringLiteral(QUELVANE_EXAMPLES);

 private slots:
  void init() { TMorphMesh::PointSize = TMorphMesh::DefaultPointSize; }

  // What each answer to "Save changes to the project?" does to New, Open,
  // Exit and closing the window. saveTo: where the save dialog saves ("" it
  // is cancelled, "bad" a file that can't be written); asked: whether the
  // save dialog was shown.
  void savePromptBeforeTheProjectIsLost_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveTo");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("goesOn");
    const struct {
      const char* name;
      int command;
    } commands[] = {{"New", CM_FILENEW}, {"Open", CM_FILEOPEN}, {"Exit", CM_EXIT}, {"close", CloseTheWindow}};
    const auto save = int{QMessageBox::Save}, discard = int{QMessageBox::Discard}, cancel = int{QMessageBox::Cancel};
    for (const auto& c : commands) {
      QTest::addRow("%s, unchanged: no question", c.name)
          << c.command << false << false << 0 << "" << false << false << true;
      QTest::addRow("%s, Cancel", c.name) << c.command << true << false << cancel << "" << false << false << false;
      QTest::addRow("%s, Discard", c.name) << c.command << true << false << discard << "" << false << false << true;
      QTest::addRow("%s, Save without a file goes through Save as", c.name)
          << c.command << true << false << save << "new.mrf" << true << true << true;
      QTest::addRow("%s, Save to its file", c.name) << c.command << true << true << save << "" << false << true << true;
      QTest::addRow("%s, Save as cancelled", c.name)
          << c.command << true << false << save << "" << true << false << false;
      QTest::addRow("%s, Save fails", c.name) << c.command << true << false << save << "bad" << true << false << false;
    }
  }

  void savePromptBeforeTheProjectIsLost() {
    QFETCH(int, command);
    QFETCH(bool, changed);
    QFETCH(bool, hasFile);
    QFETCH(int, answer);
    QFETCH(QString, saveTo);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    QFETCH(bool, goesOn);
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QTemporaryDir dir;
    const QString own = dir.filePath("own.mrf");
    std::optional<QString> saveAnswer = own;
    int saveAsks = 0;
    TUserInterface::Hooks().SaveFile = [&](const TFileRequest&) {
      ++saveAsks;
      return saveAnswer;
    };
    if (hasFile) {
      f.DispatchCommand(CM_FILESAVEAS);
      QCOMPARE(f.ProjectFile(), own);
      saveAsks = 0;
    }
    if (changed) f.AddOrPickPoint(0, TRect16{100, 100, 110, 110});
    QCOMPARE(gui.StatusText("Project"), QString(hasFile ? "own.mrf" : "untitled") + (changed ? " *" : ""));
    const QString target = saveTo == "bad" ? dir.filePath("no/such/dir/x.mrf") : dir.filePath(saveTo);
    saveAnswer = saveTo.isEmpty() ? std::nullopt : std::optional<QString>(target);
    const QString savedTo = hasFile ? own : target;

    gui.Answer = test::Type({});             // the amount of frames for New
    gui.NextFile = Examples + "/faces.mrf";  // the project to open
    if (answer != 0) gui.AnswerBox(static_cast<QMessageBox::StandardButton>(answer));
    bool closed = false;
    if (command == CloseTheWindow) {
      closed = f.close();
    } else {
      f.DispatchCommand(command);
    }

    QCOMPARE(gui.BoxTexts, answer != 0 ? QStringList{"Save changes to the project?"} : QStringList{});
    QCOMPARE(saveAsks, asked ? 1 : 0);
    if (written) QCOMPARE(PointsIn(savedTo), std::int16_t{1});
    if (!written && !saveTo.isEmpty()) QVERIFY(!QFile::exists(target));
    QCOMPARE(gui.Messages, saveTo == "bad" ? QStringList{"Can't write the project file"} : QStringList{});
    switch (command) {
      case CM_FILENEW:
        QCOMPARE(gui.DialogCaptions.contains("Set the amount of frames"), goesOn);
        break;
      case CM_FILEOPEN:
        QCOMPARE(gui.Requests.size(), std::size_t{goesOn ? 1u : 0u});
        break;
      case CM_EXIT:
        QCOMPARE(f.isVisible(), !goesOn);
        QCOMPARE(f.Mesh == nullptr, goesOn);
        break;
      default:
        QCOMPARE(closed, goesOn);
        QCOMPARE(f.isVisible(), !goesOn);
    }
    if (!goesOn) {
      // Still the changed project, still marked as such.
      QCOMPARE(f.Mesh->PointCount(), std::int16_t{1});
      QVERIFY(f.IsModified());
      QVERIFY(gui.StatusText("Project").endsWith(" *"));
    } else if (command == CM_FILEOPEN) {
      QCOMPARE(f.ProjectFile(), Examples + "/faces.mrf");
      QCOMPARE(gui.StatusText("Project"), QStringLiteral("faces.mrf"));
    } else if (command == CM_FILENEW) {
      QCOMPARE(f.Mesh->PointCount(), std::int16_t{0});
      QCOMPARE(gui.StatusText("Project"), QStringLiteral("untitled"));
    }
  }

  // Real mouse edits in the Start view, the tool box's Interpolate and the
  // Delete key, each one step back and forth with the keys of the Edit menu.
  void undoAndRedoWalkThroughEveryEdit() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    TFrameView& start = *f.StartView;
    test::ShowPicture(start, 200, 100);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QWidget* vp = start.viewport();
    QAction* undo = f.MenuAction(CM_EDITUNDO);
    QAction* redo = f.MenuAction(CM_EDITREDO);
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());

    std::vector<std::string> steps{f.Mesh->Serialize()};
    const auto step = [&] {
      QVERIFY2(f.Mesh->Serialize() != steps.back(), "the edit changed nothing");
      steps.push_back(f.Mesh->Serialize());
    };
    const QPoint a{20, 20}, b{100, 20}, c{60, 80};
    for (QPoint p : {a, b, c}) {
      QTest::mouseClick(vp, Qt::RightButton, {}, p);
      step();
    }
    QTest::mouseClick(vp, Qt::RightButton, {}, a);  // picks change no position: no step
    QTest::mouseClick(vp, Qt::RightButton, {}, b);
    QCOMPARE(f.Mesh->Serialize(), steps.back());
    QTest::mouseClick(vp, Qt::RightButton, {}, c);  // the third pick makes the triangle
    QCOMPARE(f.Mesh->TriangleCount(), std::int16_t{1});
    step();
    // A whole drag, press to release, is one step.
    QTest::mousePress(vp, Qt::LeftButton, {}, c);
    for (QPoint p : {QPoint{65, 82}, QPoint{70, 85}, QPoint{80, 90}}) QTest::mouseMove(vp, p);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint{80, 90});
    step();
    QTest::mouseClick(f.ToolBox->Button(ID_INTERPOLATEBUTTON), Qt::LeftButton);  // frames 1 to 30
    test::Gui::Settle();
    step();
    QTest::keyClick(vp, Qt::Key_Delete);  // the triangle
    step();
    QTest::keyClick(vp, Qt::Key_Delete);  // the point
    step();
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{2});
    QVERIFY(undo->isEnabled() && !redo->isEnabled());

    for (std::size_t i = steps.size() - 1; i-- > 0;) {
      QTest::keyClick(vp, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(f.Mesh->Serialize(), steps[i]);
    }
    QVERIFY(!undo->isEnabled() && redo->isEnabled());
    QVERIFY(!f.IsModified());
    QTest::keyClick(vp, Qt::Key_Z, Qt::ControlModifier);  // nothing left to undo
    QCOMPARE(f.Mesh->Serialize(), steps[0]);
    for (std::size_t i = 1; i < steps.size(); ++i) {
      // Both keys of Redo.
      if (i % 2) {
        QTest::keyClick(vp, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      } else {
        QTest::keyClick(vp, Qt::Key_Y, Qt::ControlModifier);
      }
      QCOMPARE(f.Mesh->Serialize(), steps[i]);
    }
    QVERIFY(undo->isEnabled() && !redo->isEnabled());

    // A new edit after an undo drops what could be redone.
    undo->trigger();
    QVERIFY(redo->isEnabled());
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint{150, 50});
    QVERIFY(!redo->isEnabled());
    QVERIFY(gui.Messages.isEmpty());
  }

  // After typing in a tool box field, its text keeps what was typed and the
  // keys still undo and redo the mesh.
  void undoKeysReachTheMeshFromATextField() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    test::ShowPicture(*f.StartView, 200, 100);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    const std::string empty = f.Mesh->Serialize();
    QTest::mouseClick(f.StartView->viewport(), Qt::RightButton, {}, QPoint{20, 20});
    const std::string added = f.Mesh->Serialize();
    QVERIFY(added != empty);
    QLineEdit* field = f.ToolBox->FrameEdit;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Mesh->Serialize(), empty);
    QCOMPARE(field->text(), QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.Mesh->Serialize(), added);
  }

  // Ctrl+O is File, Open's key (the menu test lists every command's keys).
  void ctrlOOpensAProject() {
    test::Gui gui;
    gui.Frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(gui.Frame));
    gui.NextFile = std::nullopt;  // the Open dialog is cancelled
    QTest::keyClick(gui.Frame->StartView->viewport(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(gui.Requests.size(), std::size_t{1});
    QCOMPARE(gui.Requests.back().Pattern, QStringLiteral("*.mrf"));
  }

  void undoRestoresWhatNewAndOpenReplaced() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(f.OpenProject(Examples + "/faces.mrf"));
    const std::string faces = f.Mesh->Serialize();
    QVERIFY(!f.IsModified());
    gui.Answer = test::Type({{ID_VALUE, "12"}});
    f.DispatchCommand(CM_FILENEW);
    QCOMPARE(f.FrameCount(), std::int16_t{12});
    // A view playing the 12 frames must not find the project changed under it.
    PostMessage(f.StartView, WM_PLAY, 0, MakeLong(0, 11));
    test::Gui::Settle();
    QVERIFY(f.IsPlaying());
    f.MenuAction(CM_EDITUNDO)->trigger();
    QCOMPARE(f.FrameCount(), std::int16_t{12});
    QCOMPARE(gui.StatusMessage(), QStringLiteral("A view is playing"));
    PostMessage(f.StartView, WM_STOP, 0, 0);
    test::Gui::Settle();
    f.MenuAction(CM_EDITUNDO)->trigger();
    QCOMPARE(f.Mesh->Serialize(), faces);
    QCOMPARE(f.FrameCount(), f.Mesh->FrameCount());
    QCOMPARE(f.FinalView->GetFrame(), static_cast<std::int16_t>(f.FrameCount() - 1));
    // Back with its file, as it was opened: nothing unsaved.
    QCOMPARE(f.ProjectFile(), Examples + "/faces.mrf");
    QVERIFY(!f.IsModified());
    QCOMPARE(gui.StatusText("Project"), QStringLiteral("faces.mrf"));
    f.MenuAction(CM_EDITUNDO)->trigger();  // before the open: the empty project of 30 frames
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{0});
    QCOMPARE(f.FrameCount(), std::int16_t{30});
    QCOMPARE(f.FinalView->Caption(), QStringLiteral("Final:30"));
    QCOMPARE(gui.StatusText("Project"), QStringLiteral("untitled"));
    f.MenuAction(CM_EDITREDO)->trigger();
    QCOMPARE(gui.StatusText("Project"), QStringLiteral("faces.mrf"));
    f.MenuAction(CM_EDITREDO)->trigger();
    QCOMPARE(gui.StatusText("Project"), QStringLiteral("untitled"));
    QCOMPARE(f.FrameCount(), std::int16_t{12});
  }

  // Undoing File, Open brings back the project before it with the file that
  // went with it, or none: the question's Save then writes there, or asks,
  // and never writes the older project over the opened file.
  void undoingOpenBringsBackItsFile_data() {
    QTest::addColumn<bool>("saved");      // saved as own.mrf before the Open
    QTest::addColumn<bool>("changed");    // and changed since
    QTest::addColumn<QString>("status");  // once the Open is undone
    QTest::addColumn<bool>("asked");      // whether Exit asks
    QTest::addColumn<bool>("chooses");    // whether its Save asks for a file
    QTest::newRow("untitled, changed") << false << true << "untitled *" << true << true;
    QTest::newRow("saved, changed") << true << true << "own.mrf *" << true << false;
    QTest::newRow("saved") << true << false << "own.mrf" << false << false;
  }

  void undoingOpenBringsBackItsFile() {
    QFETCH(bool, saved);
    QFETCH(bool, changed);
    QFETCH(QString, status);
    QFETCH(bool, asked);
    QFETCH(bool, chooses);
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QTemporaryDir dir;
    const QString opened = dir.filePath("opened.mrf"), own = dir.filePath("own.mrf"), chosen = dir.filePath("new.mrf");
    QVERIFY(QFile::copy(Examples + "/faces.mrf", opened));
    const QByteArray openedBytes = test::Contents(opened);
    QString saveAnswer = own;
    int saveAsks = 0;
    TUserInterface::Hooks().SaveFile = [&](const TFileRequest&) {
      ++saveAsks;
      return std::optional<QString>(saveAnswer);
    };
    if (saved) f.DispatchCommand(CM_FILESAVEAS);
    if (changed) f.AddOrPickPoint(0, TRect16{100, 100, 110, 110});
    const std::string before = f.Mesh->Serialize();
    saveAsks = 0;
    saveAnswer = chosen;

    gui.NextFile = opened;
    if (changed) gui.AnswerBox(QMessageBox::Discard);
    f.DispatchCommand(CM_FILEOPEN);
    QCOMPARE(f.ProjectFile(), opened);
    f.MenuAction(CM_EDITUNDO)->trigger();
    QCOMPARE(f.Mesh->Serialize(), before);
    QCOMPARE(gui.StatusText("Project"), status);

    gui.BoxTexts.clear();
    if (asked) gui.AnswerBox(QMessageBox::Save);
    f.DispatchCommand(CM_EXIT);
    QCOMPARE(gui.BoxTexts, asked ? QStringList{"Save changes to the project?"} : QStringList{});
    QCOMPARE(saveAsks, chooses ? 1 : 0);
    QCOMPARE(test::Contents(opened), openedBytes);
    QVERIFY(!f.isVisible());
    if (asked) QCOMPARE(PointsIn(chooses ? chosen : own), std::int16_t{1});
  }

  // While a run is generated every edit is refused, undo and redo too; the
  // status bar says why and no box opens.
  void editsAreRefusedWhileGenerating() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    test::ShowPicture(*f.StartView, 200, 100);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QWidget* vp = f.StartView->viewport();
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint{20, 20});
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint{60, 20});
    f.MenuAction(CM_EDITUNDO)->trigger();
    const std::string before = f.Mesh->Serialize();
    gui.PretendGenerating(true);
    QTest::keyClick(vp, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Mesh->Serialize(), before);
    QCOMPARE(gui.StatusMessage(), QStringLiteral("A morph is running"));
    f.statusBar()->clearMessage();
    f.MenuAction(CM_EDITREDO)->trigger();
    QCOMPARE(gui.StatusMessage(), QStringLiteral("A morph is running"));
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint{100, 50});
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint{100, 50});
    QTest::mouseMove(vp, QPoint{120, 60});
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint{120, 60});
    QTest::keyClick(vp, Qt::Key_Delete);
    PostMessage(&f, WM_INTERPOLATE, 0, MakeLong(0, 29));
    test::Gui::Settle();
    QCOMPARE(f.Mesh->Serialize(), before);
    gui.PretendGenerating(false);
    QVERIFY(gui.Messages.isEmpty());
    f.MenuAction(CM_EDITREDO)->trigger();
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{2});
  }

  void aRefusedProjectSaysWhyAndChangesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a project") << QByteArray("MRX and more") << "the file does not begin with \"MRF\"";
    // Two frames of one point need 8 bytes of positions; 4 are there.
    QTest::newRow("cut short") << QByteArray("MRF\x02\x00\x01\x00\x10\x00\x10\x00", 11)
                               << "the file ends after 11 of at least 17 bytes";
    QTest::newRow("bad triangle") << QByteArray("MRF\x01\x00\x02\x00\0\0\0\0\0\0\0\0\x01\x00\0\0\0\0\x01\x00", 23)
                                  << "triangle 0 repeats point 0";
    QTest::newRow("no such file") << QByteArray() << "the file can't be opened";
  }

  void aRefusedProjectSaysWhyAndChangesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(f.OpenProject(Examples + "/faces.mrf"));
    const std::string before = f.Mesh->Serialize();
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.mrf");
    if (!bytes.isEmpty()) WriteBytes(path, bytes.toStdString());
    gui.NextFile = path;
    f.DispatchCommand(CM_FILEOPEN);
    QCOMPARE(gui.Messages, QStringList{"bad.mrf: " + reason + "."});
    QCOMPARE(gui.Captions, QStringList{"Can't open the project file"});
    QCOMPARE(f.Mesh->Serialize(), before);
    QCOMPARE(f.ProjectFile(), Examples + "/faces.mrf");
    QVERIFY(!f.IsModified());
  }

  void morphAndWarpSayWhichPictureIsMissing_data() {
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("final");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    const QString both =
        "The Start and Final pictures are missing. Open them in their windows with File, Open Picture...";
    const QString noStart = "The Start picture is missing. Open it in the Start window with File, Open Picture...";
    const QString noFinal = "The Final picture is missing. Open it in the Final window with File, Open Picture...";
    QTest::newRow("Morph, neither") << false << false << CM_MORPH << "Morph" << both;
    QTest::newRow("Warp, no Start") << false << true << CM_WARP << "Warp" << noStart;
    QTest::newRow("Morph, no Final") << true << false << CM_MORPH << "Morph" << noFinal;
    QTest::newRow("tool box Morph, no Start") << false << true << int(WM_MORPHFRAME) << "Morph" << noStart;
    QTest::newRow("tool box Warp, no Final") << true << false << int(WM_WARPFRAME) << "Warp" << noFinal;
  }

  void morphAndWarpSayWhichPictureIsMissing() {
    QFETCH(bool, start);
    QFETCH(bool, final);
    QFETCH(int, command);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    if (start) f.StartView->SetDib(std::make_unique<TDib24>(8, 8));
    if (final) f.FinalView->SetDib(std::make_unique<TDib24>(8, 8));
    gui.Answer = test::Type({});
    if (command == CM_MORPH || command == CM_WARP) {
      f.DispatchCommand(command);
      QCOMPARE(gui.DialogCaptions, QStringList{caption});  // the range is asked first, as before
    } else {
      PostMessage(&f, static_cast<unsigned>(command), 3, 0);
      test::Gui::Settle();
    }
    QCOMPARE(gui.Messages, QStringList{text});
    QCOMPARE(gui.Captions, QStringList{caption});
    QVERIFY(!f.IsGenerating());
  }

  // The status bar follows the run triangle by triangle, says why a command
  // is refused meanwhile, and is empty again when the run ends.
  void statusBarShowsTheProgressOfARun_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("doing");
    QTest::addColumn<QString>("busy");
    QTest::newRow("morph") << CM_MORPH << "Morphing"
                           << "A morph is running";
    QTest::newRow("warp") << CM_WARP << "Warping"
                          << "A warp is running";
  }

  void statusBarShowsTheProgressOfARun() {
    QFETCH(int, command);
    QFETCH(QString, doing);
    QFETCH(QString, busy);
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QTemporaryDir dir;
    const QString home = QDir::currentPath();
    QDir::setCurrent(dir.path());
    test::MeshBuilder two(30);
    two.WholePicture();
    QVERIFY(two.Mesh->Save(dir.filePath("two.mrf").toStdString()));
    QVERIFY(f.OpenProject(dir.filePath("two.mrf")));
    f.StartView->SetDib(std::make_unique<TDib24>(16, 16));
    f.FinalView->SetDib(std::make_unique<TDib24>(16, 16));
    QVERIFY(f.ResultView->Dib);
    gui.Answer = test::Type({{ID_FROM, "2"}, {ID_TO, "3"}});
    f.DispatchCommand(command);
    QVERIFY(f.IsGenerating());
    QStringList seen{gui.StatusText("Progress")};
    f.DispatchCommand(CM_FILENEW);
    QCOMPARE(gui.StatusMessage(), busy);
    while (f.IsGenerating()) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (gui.StatusText("Progress") != seen.back()) seen << gui.StatusText("Progress");
    }
    QDir::setCurrent(home);
    // The frames are counted within the run, frames 2 and 3 as 1 and 2 of 2.
    const QString of = doing + " frame %1 of 2, triangle %2 of 2";
    // After the run the line names the folder the frames went to.
    QCOMPARE(seen, (QStringList{of.arg(1).arg(1), of.arg(1).arg(2), of.arg(2).arg(1), of.arg(2).arg(2),
                                "2 frames written to " + QDir::toNativeSeparators(dir.path())}));
    QVERIFY(gui.Messages.isEmpty());
    QCOMPARE(gui.DialogCaptions.size(), 1);  // New asked nothing
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::EditTest)
#include "EditTest.moc"

// The frame's commands end to end: projects, the output resolution, the
// point size, the pens, and a morph run on the Result window's timer.
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "image/BmpFile.h"
#include "qt/image/QtDisplaySurface.h"
#include "tests/app/GuiFixture.h"

namespace quelvane {

// These tests send command identifiers to the frame as the menu would, with the fixture standing
// in for the user: NextFile answers file requests, NextColour the colour choice, and Answer fills
// in dialogs. The fixture also records what was asked, so a test can tell a refused command from
// one that ran. Runs go on after the command returns and advance as events are processed, so tests
// wait for IsGenerating() to turn false before reading files or pixels. Those that run a morph or
// a warp also hold a test::InDirectory, where the numbered frames are looked for.
class CommandsTest : public QObject {
  Q_OBJECT

 private:
  // Kept outside the slots section; as a QString it can be joined to file names with +.
  const QString Examples = QStringLiteral(QUELVANE_EXAMPLES);

 private slots:
  // Alt and a letter must reach one item only: in the menu bar and in each menu.
  void accessKeysAreUniqueInEveryMenu() {
    test::Gui gui;
    // A QVERIFY2 that fails inside this lambda returns from the lambda alone, so the caller has to
    // ask currentTestFailed() after each use.
    const auto check = [](const QString& where, const QList<QAction*>& actions) {
      QMap<QKeySequence, QString> taken;
      for (QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty()) continue;
        // The mnemonic is the letter after the ampersand, combined with Alt: "&File" gives Alt+F.
        // Text without a marked letter gives an empty sequence.
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        if (key.isEmpty()) continue;  // some of the original items have none
        // taken maps each key to the item that claimed it first, so the failure text can name both
        // items.
        QVERIFY2(!taken.contains(key), qPrintable(where + ": \"" + action->text() + "\" and \"" + taken.value(key) +
                                                  "\" share " + key.toString()));
        taken.insert(key, action->text());
      }
    };
    check("menu bar", gui.Frame->menuBar()->actions());
    if (QTest::currentTestFailed()) return;
    // Each menu gets a fresh map inside check, so the same letter may appear in two different
    // menus.
    for (QAction* title : gui.Frame->menuBar()->actions()) {
      if (!title->menu()) continue;
      emit title->menu()->aboutToShow();  // the Window menu lists its windows then
      check(title->text(), title->menu()->actions());
      if (QTest::currentTestFailed()) return;
    }
  }

  void openingAProjectAdoptsItsFrames() {
    test::Gui gui;
    QTemporaryDir dir;
    // The 12 frames given here differ from the frame's count at start-up, so the count read after
    // opening must come from the file.
    auto mesh = TMorphMesh::Create(nullptr, 12);
    QVERIFY(mesh->Save(dir.filePath("p.mrf").toStdString()));
    // Frame 20 lies past the end of a 12-frame project, so opening has to move the Start view
    // back. Captions count from 1 and frames from 0: the last frame, 11, shows as "Start:12".
    gui.Frame->StartView->SetFrame(20);
    gui.NextFile = dir.filePath("p.mrf");
    gui.Frame->DispatchCommand(CM_FILEOPEN);
    QCOMPARE(gui.Requests.back().Pattern, QStringLiteral("*.mrf"));
    QCOMPARE(gui.Frame->FrameCount(), std::int16_t{12});
    QCOMPARE(gui.Frame->FinalView->Caption(), QStringLiteral("Final:12"));
    QCOMPARE(gui.Frame->StartView->Caption(), QStringLiteral("Start:12"));  // brought into range
  }

  void openWhilePlayingAsksButReadsNothing() {
    test::Gui gui;
    // Playing doesn't stop Open from asking for a file; the refusal comes after one has been
    // chosen.
    gui.PlayStart(true);
    gui.NextFile = Examples + "/faces.mrf";
    gui.Frame->DispatchCommand(CM_FILEOPEN);
    QCOMPARE(gui.StatusMessage(), QStringLiteral("A view is playing"));
    gui.PlayStart(false);
    // One request was made, and the mesh is still empty although faces.mrf was offered, so the
    // file wasn't loaded.
    QCOMPARE(gui.Requests.size(), std::size_t{1});
    QCOMPARE(gui.Frame->Mesh->PointCount(), std::int16_t{0});
  }

  // Whether a command still asks the user (a dialog or a file request) while
  // a run is generated or a view plays; a refused one asks nothing.
  void busyCommandsAskNothing_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("generating");
    QTest::addColumn<bool>("asks");
    // New is refused in both states, Save, Point size and Output folder ask in both, and the
    // others ask just while a view plays. A new command that changes the project or the pictures
    // needs a row here.
    const struct {
      const char* name;
      int command;
      bool whileGenerating, whilePlaying;
    } rules[] = {
        {"New", CM_FILENEW, false, false},        {"Open", CM_FILEOPEN, false, true},
        {"Save", CM_FILESAVE, true, true},        {"Resolution", CM_RESOLUTION, false, true},
        {"Morph", CM_MORPH, false, true},         {"Warp", CM_WARP, false, true},
        {"Point size", CM_POINTSIZE, true, true}, {"Open picture", CM_OPENPICTURE, false, true},
        {"Render", CM_RENDER, false, true},       {"Output folder", CM_OUTPUTFOLDER, true, true},
    };
    for (const auto& r : rules) {
      // Every rule becomes two rows, one for each busy state, with the command in the row's name.
      QTest::addRow("%s while generating", r.name) << r.command << true << r.whileGenerating;
      QTest::addRow("%s while playing", r.name) << r.command << false << r.whilePlaying;
    }
  }

  void busyCommandsAskNothing() {
    QFETCH(int, command);
    QFETCH(bool, generating);
    QFETCH(bool, asks);
    test::Gui gui;
    // The generating state is set through the fixture, with no run behind it, and has to be taken
    // back at the end by the same call.
    if (generating) {
      gui.PretendGenerating(true);
    } else {
      gui.PlayStart(true);
      QVERIFY(gui.Frame->IsPlaying());
    }
    // NextFile isn't set here. In openWhilePlayingAsksButReadsNothing a file is chosen, and then
    // Open does put a message in the status bar.
    gui.Frame->DispatchCommand(command);
    // A command may ask through a dialog, a file request or a directory request, so the three
    // counts are added up. A sum of 1 also rules out asking twice. The cast brings the container's
    // unsigned size to Qt's signed type.
    QCOMPARE(gui.DialogCaptions.size() + static_cast<qsizetype>(gui.Requests.size()) + gui.DirectoriesOffered.size(),
             qsizetype{asks ? 1 : 0});
    // A refusal is silent but for the status bar.
    QCOMPARE(gui.StatusMessage(), asks ? QString() : generating ? "A morph is running" : "A view is playing");
    QVERIFY(gui.Messages.isEmpty());
    if (generating) {
      gui.PretendGenerating(false);
    } else {
      gui.PlayStart(false);
    }
  }

  void savingWritesTheProjectAndSaysSoWhenItCant() {
    test::Gui gui;
    QTemporaryDir dir;
    gui.Frame->Mesh->AddOrPick(0, TRect16{10, 10, 20, 20});
    gui.NextFile = dir.filePath("out.mrf");
    gui.Frame->DispatchCommand(CM_FILESAVEAS);
    QVERIFY(QFile::exists(dir.filePath("out.mrf")));
    QVERIFY(gui.Requests.back().OverwritePrompt);
    // The directory doesn't exist, so writing must fail. Save takes this new name although Save As
    // has just written out.mrf: otherwise it would have succeeded and shown no message.
    gui.NextFile = dir.filePath("no/such/dir/out.mrf");
    gui.Frame->DispatchCommand(CM_FILESAVE);
    QCOMPARE(gui.Messages, QStringList{"Can't write the project file"});
  }

  void outputResolutionReplacesTheResultPicture() {
    test::Gui gui;
    TResultWindow& result = *gui.Frame->ResultView;
    // A frame drawn before: the same size keeps it.
    result.Dib->WritePixel(7, 5, TRgb{1, 2, 3});
    QString shown;
    // The fields are read before the dialog is answered. Type({}) then types nothing and presses
    // Ok, so the command gets back the size it offered.
    gui.Answer = [&](TDialog& d) {
      shown = d.GetDlgItemText(ID_X) + "x" + d.GetDlgItemText(ID_Y);
      return test::Type({})(d);
    };
    gui.Frame->DispatchCommand(CM_RESOLUTION);
    QCOMPARE(shown, QStringLiteral("320x200"));
    QCOMPARE(result.Dib->ReadPixel(7, 5), (TRgb{1, 2, 3}));  // unchanged: nothing done
    QCOMPARE(result.Dib->Width(), std::int16_t{320});
    // Naming the fields replaces their text; this size differs from 320x200, so the picture is
    // replaced.
    gui.Answer = test::Type({{ID_X, "64"}, {ID_Y, "48"}});
    gui.Frame->DispatchCommand(CM_RESOLUTION);
    QCOMPARE(result.Dib->Width(), std::int16_t{64});
    QCOMPARE(result.Dib->Height(), std::int16_t{48});
    QVERIFY(gui.Messages.isEmpty());
    // One zero side is enough to refuse the size, even with a good height beside it.
    gui.Answer = test::Type({{ID_X, "0"}, {ID_Y, "48"}});
    gui.Frame->DispatchCommand(CM_RESOLUTION);
    QCOMPARE(result.Dib->Width(), std::int16_t{64});  // no picture of no size: the old size stays
  }

  void pointSizeAndPenColours() {
    test::Gui gui;
    gui.Answer = test::Type({{ID_VALUE, "5"}});
    gui.Frame->DispatchCommand(CM_POINTSIZE);
    QCOMPARE(TMorphMesh::PointSize, std::int16_t{5});
    gui.NextColour = TColor{0, 0, 255};
    gui.Frame->DispatchCommand(CM_LINECOLOR);
    QCOMPARE(gui.Frame->Mesh->LineColorPen().Color, (TColor{0, 0, 255}));
    // The two pens are separate: choosing a line colour leaves the points red.
    QCOMPARE(gui.Frame->Mesh->PointColorPen().Color, (TColor{255, 0, 0}));
    // An empty NextColour stands for a cancelled colour choice, after which the pen must keep its
    // colour.
    gui.NextColour.reset();
    gui.Frame->DispatchCommand(CM_POINTCOLOR);
    QCOMPARE(gui.Frame->Mesh->PointColorPen().Color, (TColor{255, 0, 0}));
    // PointSize is static and outlives this frame, so it is set back for the tests that follow.
    TMorphMesh::PointSize = 3;
  }

  void morphFromToRunsOnTheTimerAndWritesTheFrames() {
    test::Gui gui;
    test::InDirectory dir;
    TMorphFrame& f = *gui.Frame;
    f.StartView->LoadPicture(Examples + "/start8.bmp");
    // Open Picture loads into the active view, so the Final window must be made active before the
    // command. Otherwise the picture would go elsewhere.
    f.Client()->setActiveSubWindow(f.FinalView->SubWindow());
    gui.NextFile = Examples + "/final24.bmp";
    f.DispatchCommand(CM_OPENPICTURE);
    gui.NextFile = Examples + "/faces.mrf";
    f.DispatchCommand(CM_FILEOPEN);
    QCOMPARE(f.Mesh->TriangleCount() > 0, true);
    // The same number in both fields makes a run of a single frame, which keeps the test short.
    gui.Answer = test::Type({{ID_FROM, "15"}, {ID_TO, "15"}});
    f.DispatchCommand(CM_MORPH);
    QCOMPARE(gui.DialogCaptions.back(), QStringLiteral("Morph"));
    // The command returns with the run merely started; the frame is drawn once events are
    // processed, in the qWaitFor below. That is what leaves time to try the refused commands.
    QVERIFY(f.IsGenerating());
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Animating:15"));
    // Busy: a second start and New are refused without a dialog.
    const int dialogs = gui.DialogCaptions.size();
    f.DispatchCommand(CM_WARP);
    f.DispatchCommand(CM_FILENEW);
    QCOMPARE(gui.DialogCaptions.size(), dialogs);
    QVERIFY(QTest::qWaitFor([&] { return !f.IsGenerating(); }, 30000));
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Result:15"));
    // The dialog and the caption count from 1, file names from 0, so frame 15 is written as
    // 00000014.tga.
    QVERIFY(QFile::exists(dir.File("00000014.tga")));
    // An 18-byte TGA header and three bytes for each of 320 x 200 pixels make 192018 bytes, so the
    // file is uncompressed and complete.
    QCOMPARE(QFileInfo(dir.File("00000014.tga")).size(), qint64{18 + 320 * 200 * 3});
  }

  // A part of the Result window covered while the frame is drawn shows the
  // frame once uncovered, as a fresh render of the picture does.
  void theResultWindowShowsTheWholeFrameAfterBeingPartlyCovered() {
    test::Gui gui;
    test::InDirectory dir;
    TMorphFrame& f = *gui.Frame;
    test::LoadExample(f);
    gui.Answer = test::Type({{ID_X, "64"}, {ID_Y, "40"}});
    f.DispatchCommand(CM_RESOLUTION);
    TResultWindow& result = *f.ResultView;
    QWidget* viewport = result.viewport();
    // Until the window is exposed and its events are handled, painting and geometry may not be
    // settled.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QApplication::processEvents();
    // The Start window over the Result window's lower right part.
    QMdiSubWindow* cover = f.StartView->SubWindow();
    const QRect shown = result.SubWindow()->geometry();
    // Moving the cover's top left corner to the centre leaves the rest of the Result window
    // visible, so some of the frame is painted at once and some later.
    cover->move(shown.center());
    f.Client()->setActiveSubWindow(cover);
    cover->raise();
    gui.Answer = test::Type({{ID_FROM, "15"}, {ID_TO, "15"}});
    f.DispatchCommand(CM_MORPH);
    QVERIFY(QTest::qWaitFor([&] { return !f.IsGenerating(); }, 30000));
    // Pending paints must happen while the window is still covered, or the test wouldn't exercise
    // uncovering.
    QApplication::processEvents();
    cover->move(shown.bottomRight() + QPoint(10, 10));
    QApplication::processEvents();
    // Both images use RGB32, so the comparison at the end is between equal formats.
    const QImage got = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TDib24 fresh(result.Dib->Width(), result.Dib->Height());
    fresh.CopyResampled(*result.Dib);
    fresh.DisablePrestretch();
    QImage expected(got.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    {
      // The inner block ends the painter before expected is compared; an image shouldn't be read
      // while a painter is still active on it.
      QPainter painter(&expected);
      TQtSurface surface(&painter);
      fresh.Draw(surface, TPaintRect{0, 0, expected.width(), expected.height()}, result.ZoomWidth, result.ZoomHeight);
    }
    // The zoomed size must equal the viewport's, so the picture fills the image and no black
    // background is left to compare.
    QCOMPARE(QSize(result.ZoomWidth, result.ZoomHeight), got.size());
    QVERIFY(got == expected);
  }

  // A picture opened into the Result window is what the frames are drawn
  // over: 24 bits, at its own size, whatever the file held.
  void aPictureOpenedIntoTheResultWindowIsDrawnOver_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("8 bits") << "start8.bmp";
    QTest::newRow("24 bits") << "start24.bmp";
  }

  void aPictureOpenedIntoTheResultWindowIsDrawnOver() {
    QFETCH(QString, file);
    test::Gui gui;
    test::InDirectory dir;
    TMorphFrame& f = *gui.Frame;
    f.StartView->LoadPicture(Examples + "/final24.bmp");
    f.FinalView->LoadPicture(Examples + "/final24.bmp");
    f.Mesh->Load((Examples + "/faces.mrf").toStdString());
    f.Client()->setActiveSubWindow(f.ResultView->SubWindow());
    gui.NextFile = Examples + "/" + file;
    f.DispatchCommand(CM_OPENPICTURE);
    // The file is read a second time by itself, as a reference that the run can't draw over. For
    // the 8-bit file, ReadPixel gives colours on both sides, so the differing depths don't matter.
    const std::unique_ptr<TDib> opened = TBmpFile().Read((Examples + "/" + file).toStdString());
    TDib& result = *f.ResultView->Dib;
    QCOMPARE(result.BitCount(), std::int16_t{24});
    QCOMPARE(result.Width(), opened->Width());
    QCOMPARE(result.Height(), opened->Height());
    // Every seventh pixel in both directions is compared, which finds a wrong offset or palette
    // without checking them all.
    for (std::int16_t y = 0; y < opened->Height(); y += 7)
      for (std::int16_t x = 0; x < opened->Width(); x += 7) QCOMPARE(result.ReadPixel(x, y), opened->ReadPixel(x, y));
    gui.Answer = test::Type({{ID_FROM, "30"}, {ID_TO, "30"}});
    f.DispatchCommand(CM_MORPH);
    QVERIFY(QTest::qWaitFor([&] { return !f.IsGenerating(); }, 30000));
    // The height is the opened picture's 240 and not the 200 the Result window starts with: 18 +
    // 320 x 240 x 3 is 230418 bytes.
    QCOMPARE(QFileInfo(dir.File("00000029.tga")).size(), qint64{18 + 320 * 240 * 3});
    // The last frame is the Final picture wherever the mesh covers it.
    const std::unique_ptr<TDib> final = TBmpFile().Read((Examples + "/final24.bmp").toStdString());
    // Counts the sampled pixels that changed from the opened picture and now equal the Final one.
    // With a step of 4, 320 x 240 pixels give 4800 samples, of which more than 100 must qualify;
    // areas outside the mesh, or where both pictures agree, don't count.
    int drawn = 0;
    for (std::int16_t y = 0; y < result.Height(); y += 4)
      for (std::int16_t x = 0; x < result.Width(); x += 4)
        if (!(result.ReadPixel(x, y) == opened->ReadPixel(x, y)) && result.ReadPixel(x, y) == final->ReadPixel(x, y))
          ++drawn;
    QVERIFY2(drawn > 100, qPrintable(QString::number(drawn)));
  }

  void stopEndsARunAtOnce() {
    test::Gui gui;
    test::InDirectory dir;
    TMorphFrame& f = *gui.Frame;
    test::LoadExample(f);
    // Posting the message starts a warp without the dialog. Its 3 is a frame counted from 0, hence
    // the caption "Warping:4". Posted messages wait in the queue until Settle lets them be
    // handled.
    PostMessage(&f, WM_WARPFRAME, 3, 0);
    test::Gui::Settle();
    QVERIFY(f.IsGenerating());
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Warping:4"));
    PostMessage(&f, WM_STOP, 0, 0);
    test::Gui::Settle();
    QVERIFY(!f.IsGenerating());
    // The stop came before the first frame was written, so no file, not even a partial one, may be
    // left behind.
    QVERIFY(dir.IsEmpty());
    PostMessage(&f, WM_STOP, 0, 0);  // nothing to stop
    test::Gui::Settle();
    QVERIFY(!f.IsGenerating());
  }

  void morphNeedsBothPictures() {
    test::Gui gui;
    // If a dialog did appear, this would accept it, so a run that doesn't start can't be put down
    // to a cancelled dialog.
    gui.Answer = test::Type({});
    gui.Frame->DispatchCommand(CM_MORPH);
    QVERIFY(!gui.Frame->IsGenerating());
    QCOMPARE(gui.Frame->ResultView->Caption(), QStringLiteral("Result:1"));
  }
};

}  // namespace quelvane

// As this class too is declared in a .cpp file, the .moc include has to come after it.
QTEST_MAIN(quelvane::CommandsTest)
#include "CommandsTest.moc"

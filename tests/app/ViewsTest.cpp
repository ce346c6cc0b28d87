// The views' mouse, Delete key, frame messages and playing, and the tool
// box's buttons and fields.
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "platform/RasterSurface.h"
#include "tests/app/GuiFixture.h"

namespace quelvane {

// Drives the program's real windows with synthetic input and checks the mesh, the views' captions
// and modes, and the tool box's fields. Each test builds its own Gui, so no points or frames carry
// over from one to the next. Mouse and key events sent directly take effect before the call
// returns, while posted messages and the tool box's buttons need Settle before their result can be
// read. Frames count from 0 in the mesh and the messages but from 1 in captions and fields, so
// frame 29 shows as 30.
class ViewsTest : public QObject {
  Q_OBJECT

 private:
  // button is the one that changed and held is the state after the event, as Qt expects: a move
  // passes NoButton with the left button held, a release passes the button with nothing held.
  static void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  static void PressDelete(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }

 private slots:
  void hitRectangleOfAClick() {
    test::Gui gui;
    TFrameView& v = *gui.Frame->StartView;
    test::ShowPicture(v, 200, 100);
    // The rectangle reaches 3 pixels each way, scaled to 16384 units across the picture. With 200
    // pixels across, columns 97 and 103 give 7946 and 8437; with 100 down, rows 47 and 53 give
    // 7700 and 8683.
    QCOMPARE(v.HitRect(100, 50), (TRect16{7946, 7700, 8437, 8683}));
  }

  void rightPressAddsLeftDragMovesAndDeleteRemoves() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    TFrameView& final = *f.FinalView;
    test::ShowPicture(final, 200, 100);
    QWidget* vp = final.viewport();
    Mouse(vp, QEvent::MouseButtonPress, {50, 40}, Qt::RightButton, Qt::RightButton);
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{1});
    const TCtrlPoint& p = f.Mesh->Point(0);
    // The centre of the hit rectangle (3850, 4341), in every frame.
    QCOMPARE(p.At(29).X, std::int16_t{4095});
    QCOMPARE(p.At(0).X, std::int16_t{4095});
    // Drag beyond the right and bottom edges: the point stays on the last pixel.
    Mouse(vp, QEvent::MouseButtonPress, {50, 40}, Qt::LeftButton, Qt::LeftButton);
    // The press lands on the pixel where the point was added, so it picks that point up and starts
    // the drag.
    QCOMPARE(final.Mode, MODE_DRAG);
    Mouse(vp, QEvent::MouseMove, {5000, 5000}, Qt::NoButton, Qt::LeftButton);
    // The expected place is the centre of the hit rectangle at column 199, the last of 200: 16056
    // / 2 + 16547 / 2 = 16301. Only the horizontal edges are used, so the row passed doesn't
    // matter.
    QCOMPARE(p.At(29).X, std::int16_t(final.HitRect(199, 0).Left / 2 + final.HitRect(199, 0).Right / 2));
    QVERIFY(p.At(29).X > 16200);
    QVERIFY(p.At(29).Y > 16000);
    Mouse(vp, QEvent::MouseMove, {-300, -300}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(p.At(29).X, std::int16_t{0});    // (−245 + 245) / 2
    QCOMPARE(p.At(0).X, std::int16_t{4095});  // only the view's frame moves
    Mouse(vp, QEvent::MouseButtonRelease, {-300, -300}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(final.Mode, MODE_IDLE);
    PressDelete(vp);
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{0});
  }

  // The pointer held still beyond an edge keeps scrolling that way, the
  // dragged point with it; the release ends it.
  void aDragHeldStillOutsideTheViewScrolls_data() {
    // Each row puts the pointer outside on the axes whose direction is 1. For "right" it is 30
    // pixels past the right edge but 100 above the bottom, so only the horizontal position may
    // change.
    QTest::addColumn<QPoint>("outside");  // from the viewport's bottom right corner
    QTest::addColumn<QPoint>("direction");
    QTest::newRow("right") << QPoint(30, -100) << QPoint(1, 0);
    QTest::newRow("below") << QPoint(-100, 30) << QPoint(0, 1);
    QTest::newRow("both") << QPoint(30, 30) << QPoint(1, 1);
  }

  void aDragHeldStillOutsideTheViewScrolls() {
    QFETCH(QPoint, outside);
    QFETCH(QPoint, direction);
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    TFrameView& final = *f.FinalView;
    // The picture has to be larger than the viewport, or there would be nothing to scroll.
    test::ShowPicture(final, 2000, 2000);
    QWidget* vp = final.viewport();
    QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{1});
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    const QPoint held = QPoint(vp->width(), vp->height()) + outside;
    QTest::mouseMove(vp, held);
    // Read after the only move, so whatever that move did itself is not counted. No more mouse
    // events follow until the release, and further scrolling has to come from the view.
    const QPoint first(final.XPos(), final.YPos());
    const std::int16_t x = f.Mesh->Point(0).At(29).X, y = f.Mesh->Point(0).At(29).Y;
    QVERIFY(QTest::qWaitFor(
        [&] {
          // Asks for 90 pixels, three times the 30 the pointer is beyond the edge. On an axis with
          // direction 0 this only asks that the view has not gone back; the exact check follows
          // below.
          return final.XPos() >= first.x() + 3 * 30 * direction.x() &&
                 final.YPos() >= first.y() + 3 * 30 * direction.y();
        },
        2000));
    if (direction.x()) QVERIFY(f.Mesh->Point(0).At(29).X > x);
    if (direction.y()) QVERIFY(f.Mesh->Point(0).At(29).Y > y);
    if (!direction.x()) QCOMPARE(final.XPos(), first.x());
    if (!direction.y()) QCOMPARE(final.YPos(), first.y());
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, held);
    const QPoint released(final.XPos(), final.YPos());
    // Several scroll intervals pass, so a timer still running after the release would show as a
    // changed position.
    QTest::qWait(3 * DRAG_SCROLL_INTERVAL_MS);
    QCOMPARE(QPoint(final.XPos(), final.YPos()), released);
  }

  void mouseWithoutAPictureDoesNothingButDeleteStillWorks() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    // The point goes straight into the mesh because this view has no picture to click on. It also
    // gives Delete something to remove at the end.
    f.Mesh->AddOrPick(0, TRect16{10, 10, 20, 20});
    QWidget* vp = f.BackgroundView->viewport();
    Mouse(vp, QEvent::MouseButtonPress, {50, 40}, Qt::RightButton, Qt::RightButton);
    Mouse(vp, QEvent::MouseButtonPress, {50, 40}, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(f.BackgroundView->Mode, MODE_IDLE);
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{1});
    PressDelete(vp);
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{0});
  }

  void editingIsRefusedWhileGeneratingButTheMeshIsStillDrawn() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    f.Mesh->AddOrPick(0, TRect16{8000, 8000, 8010, 8010});
    gui.PretendGenerating(true);
    f.AddOrPickPoint(0, TRect16{100, 100, 110, 110});
    f.PickOrMovePoint(0, TRect16{100, 100, 110, 110});
    f.DragPoint(0, TRect16{200, 200, 210, 210});
    f.DeletePoint();
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{1});
    // 8005 is the centre of 8000 to 8010, where the point was put before generating began. On a
    // surface 100 pixels wide it falls on pixel 48, so its square starts at 45.
    QCOMPARE(f.Mesh->Point(0).At(0).X, std::int16_t{8005});
    TRasterSurface surface(100, 100);
    f.DrawMesh(0, surface, 100, 100);
    QCOMPARE(surface.Pixel(45, 45), (TColor{255, 255, 255}));  // the selected point's square at 48 ± 3
    gui.PretendGenerating(false);
  }

  void frameMessagesStepWithinTheFrames() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    PostMessage(f.FinalView, WM_NEXTFRAME);
    PostMessage(f.StartView, WM_PREVFRAME);
    // 30 is one past the last frame. It is ignored rather than brought down to 29, so the caption
    // stays at 1.
    PostMessage(f.BackgroundView, WM_SETFRAME, 30);
    test::Gui::Settle();
    QCOMPARE(f.FinalView->Caption(), QStringLiteral("Final:30"));
    QCOMPARE(f.StartView->Caption(), QStringLiteral("Start:1"));
    QCOMPARE(f.BackgroundView->Caption(), QStringLiteral("Background:1"));
    PostMessage(f.BackgroundView, WM_SETFRAME, 29);
    PostMessage(f.StartView, WM_NEXTFRAME);
    test::Gui::Settle();
    QCOMPARE(f.BackgroundView->Caption(), QStringLiteral("Background:30"));
    QCOMPARE(f.StartView->Caption(), QStringLiteral("Start:2"));
  }

  void playingShowsEachFrameThenReturns() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    TFrameView& v = *f.StartView;
    v.SetFrame(7);
    // MakeLong takes the first frame and then the last. This run leaves frame 7 for frame 0, and
    // that is the frame the second run finds and later returns to.
    PostMessage(&v, WM_PLAY, 0, MakeLong(0, 2));
    PostMessage(&v, WM_PLAY, 0, MakeLong(1, 3));  // a second start restarts the run
    test::Gui::Settle();
    QCOMPARE(v.Caption(), QStringLiteral("Playing:2"));
    QVERIFY(f.IsPlaying());
    // Busy: frame buttons and a left press do nothing; a right press still adds.
    test::ShowPicture(v, 100, 100);
    PostMessage(&v, WM_SETFRAME, 20);
    test::Gui::Settle();
    Mouse(v.viewport(), QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(v.Mode, MODE_PLAY);
    Mouse(v.viewport(), QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{1});
    QVERIFY(QTest::qWaitFor([&] { return v.Mode == MODE_IDLE; }, 5000));
    QVERIFY(!f.IsPlaying());
    // Back to the frame shown when the second run began: the first run's first frame.
    QCOMPARE(v.Caption(), QStringLiteral("Start:1"));
  }

  void stopEndsPlaying() {
    test::Gui gui;
    TFrameView& v = *gui.Frame->StartView;
    PostMessage(&v, WM_PLAY, 0, MakeLong(0, 29));
    test::Gui::Settle();
    QVERIFY(gui.Frame->IsPlaying());
    PostMessage(&v, WM_STOP);
    // The second stop arrives when nothing is playing any more and must change nothing.
    PostMessage(&v, WM_STOP);
    test::Gui::Settle();
    QVERIFY(!gui.Frame->IsPlaying());
    QCOMPARE(v.Caption(), QStringLiteral("Start:1"));
  }

  void toolBoxFieldsAreBroughtIntoTheFrames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("frame");
    QTest::newRow("empty") << ""
                           << "1" << 0;
    QTest::newRow("too big") << "45"
                             << "30" << 29;
    QTest::newRow("negative") << "-3"
                              << "1" << 0;
    QTest::newRow("letters") << "abc"
                             << "1" << 0;
    // Leading blanks are skipped and reading ends at the first character that is no digit, which
    // leaves 12, or frame 11. Text without a number counts as too small and becomes 1.
    QTest::newRow("blanks and digits") << "  12x"
                                       << "12" << 11;
  }

  void toolBoxFieldsAreBroughtIntoTheFrames() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, frame);
    test::Gui gui;
    TToolWnd& t = *gui.Frame->ToolBox;
    t.FrameEdit->setText(typed);
    // Reading the field returns the frame counted from 0 and also writes the corrected number
    // back, which is why the text is compared afterwards.
    QCOMPARE(int{t.ReadFrameField(t.FrameEdit)}, frame);
    QCOMPARE(t.FrameEdit->text(), shown);
  }

  void toolBoxLayout() {
    test::Gui gui;
    TToolWnd& t = *gui.Frame->ToolBox;
    QCOMPARE(t.FromEdit->text(), QStringLiteral("1"));
    QCOMPARE(t.ToEdit->text(), QStringLiteral("30"));
    QCOMPARE(t.FrameEdit->text(), QString());
    QCOMPARE(t.FrameEdit->maxLength(), 8);
    QCOMPARE(t.Button(ID_PREVBUTTON)->geometry(), QRect(0, 20, 20, 50));
    QCOMPARE(t.Button(ID_INTERPOLATEBUTTON)->geometry(), QRect(0, 160, 140, 20));
    QCOMPARE(t.Button(ID_SETFRAMEBUTTON)->text(), QStringLiteral("Set frame"));
  }

  void setFrameGoesToTheActiveView() {
    test::Gui gui;
    TToolWnd& t = *gui.Frame->ToolBox;
    t.FrameEdit->setText("12");
    t.Button(ID_SETFRAMEBUTTON)->click();
    test::Gui::Settle();
    QCOMPARE(gui.Frame->StartView->Caption(), QStringLiteral("Start:12"));
    // The buttons act on whichever window is active. With the Result window in front, neither Next
    // nor Set frame, whose field still holds 12, moves it from its first frame.
    gui.Frame->Client()->setActiveSubWindow(gui.Frame->ResultView->SubWindow());
    t.Button(ID_NEXTBUTTON)->click();
    t.Button(ID_SETFRAMEBUTTON)->click();
    test::Gui::Settle();
    QCOMPARE(gui.Frame->ResultView->Caption(), QStringLiteral("Result:1"));
  }

  void playWithABackwardsRangePlaysTheFirstFrameAlone() {
    test::Gui gui;
    TToolWnd& t = *gui.Frame->ToolBox;
    t.FromEdit->setText("20");
    t.ToEdit->setText("10");
    t.Button(ID_PLAYBUTTON)->click();
    test::Gui::Settle();
    // The last frame is raised to the first one and the field is rewritten, so 20 to 10 becomes 20
    // to 20 and playing covers frame 19 only.
    QCOMPARE(t.ToEdit->text(), QStringLiteral("20"));
    QCOMPARE(gui.Frame->StartView->Caption(), QStringLiteral("Playing:20"));
    QCOMPARE(gui.Frame->StartView->PlayLastFrame, std::int16_t{19});
    t.Button(ID_STOPBUTTON)->click();
    test::Gui::Settle();
    QVERIFY(!gui.Frame->IsPlaying());
  }

  void interpolateAsksForTheFieldsRange() {
    test::Gui gui;
    TMorphMesh& mesh = *gui.Frame->Mesh;
    // The centre of this rectangle rounds down to 0, so the point starts at 0 in every frame.
    // Moving only frame 29 to 2900 gives the 29 steps a whole 100 each.
    mesh.AddOrPick(0, TRect16{0, 0, 1, 1});
    mesh.Point(0).At(29).X = 2900;
    gui.Frame->ToolBox->Button(ID_INTERPOLATEBUTTON)->click();
    test::Gui::Settle();
    // Frames 0 to 29 from the fields 1 and 30: 0 to 2900 in steps of 100.
    QCOMPARE(mesh.Point(0).At(10).X, std::int16_t{1000});
    QCOMPARE(mesh.Point(0).At(28).X, std::int16_t{2800});
  }
};

}  // namespace quelvane

// Runs each private slot as a test; a slot ending in _data fills the table for the test of the
// same name, which then runs once per row.
QTEST_MAIN(quelvane::ViewsTest)
#include "ViewsTest.moc"

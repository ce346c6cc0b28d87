// A first morph as a new user makes one, with the mouse, the keyboard and the
// program's own dialogs, checked against the batch renderer's frames.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/GuiFixture.h"
#include "tests/app/UserActions.h"

namespace quelvane {

class EndToEndTest : public QObject {
  Q_OBJECT

 private:
  const QString Examples = QStringLiteral(QUELVANE_EXAMPLES);

  // Brings a window to the front with a click on its title bar. The offscreen
  // platform gives the main window no activation back when a dialog closes,
  // as a window manager does.
  static void Activate(TPictureWindow& window) {
    window.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.window()));
    QMdiSubWindow* frame = window.SubWindow();
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(frame->width() / 2, 8));
    QCOMPARE(frame->mdiArea()->activeSubWindow(), frame);
  }

  // A point of the view's client area at fractions of its size; never (0, 0),
  // which QTest takes for the widget's centre.
  static QPoint At(TFrameView& view, double x, double y) {
    const QSize s = view.viewport()->size();
    return QPoint(std::max(1, static_cast<int>(s.width() * x)), std::max(1, static_cast<int>(s.height() * y)));
  }

  // Types each text into the focused field of a number dialog, Tab between
  // them, and ends it with Enter.
  static void AnswerNumbers(const QStringList& texts) {
    test::WhenModal<TDialog>([texts](TDialog* d) {
      QApplication::setActiveWindow(d);  // the first field has the focus, as the dialog opens
      for (int i = 0; i < texts.size(); ++i) {
        QWidget* field = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(field));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, texts[i]);
        if (i + 1 < texts.size()) QTest::keyClick(field, Qt::Key_Tab);
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
  }

 private slots:
  void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

  void aFirstMorphGivesTheBatchRenderersFrames_data() {
    QTest::addColumn<bool>("warp");
    QTest::addColumn<bool>("original");
    QTest::newRow("Morph") << false << false;
    QTest::newRow("Warp over a Background") << true << false;
    QTest::newRow("Morph in the original arithmetic") << false << true;
  }

  void aFirstMorphGivesTheBatchRenderersFrames() {
    QFETCH(bool, warp);
    QFETCH(bool, original);
    test::Gui gui;
    // Every question is the real dialog's; a message would be a failure.
    TUserInterface::Hooks().OpenFile = nullptr;
    TUserInterface::Hooks().SaveFile = nullptr;
    TUserInterface::Hooks().ExecDialog = nullptr;
    test::InDirectory dir;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    const QString start = Examples + "/start24.bmp", final = Examples + "/final24.bmp",
                  background = Examples + "/start8.bmp";

    Activate(*f.StartView);
    test::WhenFileDialog(start);
    test::ChooseMenu(&f, "&File", "Open Picture...");
    Activate(*f.FinalView);
    test::WhenFileDialog(final);
    test::ChooseMenu(&f, "&File", "Open Picture...");
    if (warp) {
      Activate(*f.BackgroundView);
      test::WhenFileDialog(background);
      test::ChooseMenu(&f, "&File", "Open Picture...");
      QVERIFY(f.BackgroundView->Dib);
    }
    QVERIFY(f.StartView->Dib && f.FinalView->Dib);

    // Five points in the Final view, the last in the middle; four triangles
    // around it; the middle one dragged aside in the last frame.
    TFrameView& view = *f.FinalView;
    QWidget* vp = view.viewport();
    const std::vector<QPoint> points = {At(view, 0.0, 0.0), At(view, 0.999, 0.0), At(view, 0.999, 0.999),
                                        At(view, 0.0, 0.999), At(view, 0.5, 0.5)};
    for (const QPoint& p : points) QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, p);
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{5});
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}})
      for (int i : {a, b, 4}) QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, points[i]);
    QCOMPARE(f.Mesh->TriangleCount(), std::int16_t{4});
    const QPoint aside = At(view, 0.62, 0.4);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, points[4]);
    QTest::mouseMove(vp, (points[4] + aside) / 2);
    QTest::mouseMove(vp, aside);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, aside);
    const TCtrlPoint& middle = f.Mesh->Point(4);
    QVERIFY(middle.At(29).X > middle.At(0).X);

    // Interpolate between the tool box's From and To, 1 and 30.
    QTest::mouseClick(f.ToolBox->Button(ID_INTERPOLATEBUTTON), Qt::LeftButton);
    test::Gui::Settle();
    QVERIFY(middle.At(15).X > middle.At(0).X && middle.At(15).X < middle.At(29).X);

    const QString project = dir.File("first.mrf");
    test::WhenFileDialog(dir.File("first"));
    test::ChooseMenu(&f, "&File", "Save &as...");
    QVERIFY(QFile::exists(project));

    AnswerNumbers({"80", "60"});
    test::ChooseMenu(&f, "&Animator", "Set &resolution...");
    QCOMPARE(f.ResultView->Dib->Width(), std::int16_t{80});
    QCOMPARE(f.ResultView->Dib->Height(), std::int16_t{60});

    if (original) test::ChooseMenu(&f, "&Config", "&Original arithmetic");
    AnswerNumbers({"1", "3"});
    test::ChooseMenu(&f, "&Animator", warp ? "&Warp From..To" : "&Morph From..To");
    QVERIFY(f.IsGenerating());
    QVERIFY(QTest::qWaitFor([&] { return !f.IsGenerating(); }, 30000));
    QVERIFY2(gui.Messages.isEmpty(), qPrintable(gui.Messages.join('\n')));

    const QStringList frames{"00000000.tga", "00000001.tga", "00000002.tga"};
    QStringList written = QDir(dir.Path()).entryList({"*.tga"}, QDir::Files, QDir::Name);
    QCOMPARE(written, frames);
    // The frames differ: the middle point moves, and the pictures show.
    QVERIFY(test::Contents(dir.File(frames[0])) != test::Contents(dir.File(frames[2])));
    QVERIFY(test::Contents(dir.File(frames[0])).mid(18).count('\0') < 80 * 60);

    QStringList args{"-s", start, "-f", final, "--from", "1", "--to", "3", "--size", "80x60", "-o", "batch", "-q"};
    if (warp) args << "-b" << background << "--warp";
    if (original)
      args << "--arithmetic"
           << "original";
    args << project;
    QProcess tool;
    tool.setWorkingDirectory(dir.Path());
    tool.start(QStringLiteral(QUELVANE_RENDER_TOOL), args);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    for (const QString& name : frames) {
      const QByteArray ours = test::Contents(dir.File(name));
      QCOMPARE(ours.size(), 18 + 80 * 60 * 3);
      QVERIFY2(ours == test::Contents(dir.File("batch/" + name)), qPrintable(name));
    }
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::EndToEndTest)
#include "EndToEndTest.moc"

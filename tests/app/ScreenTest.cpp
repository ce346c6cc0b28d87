// Quelvane on a real X server: the main window comes up with its menu and
// its five windows, and a screenshot shows a loaded picture where it
// belongs, at the size it is shown.
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "image/BmpFile.h"
#include "tests/app/GuiFixture.h"

namespace quelvane {

class ScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void aLoadedPictureIsOnTheScreenAtItsPlaceAndSize() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QString picture = QStringLiteral(QUELVANE_EXAMPLES "/start24.bmp");
    f.StartView->LoadPicture(picture);
    QVERIFY(f.StartView->Dib);
    QTest::qWait(500);

    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!shot.isNull());
    const QString saved = QDir::current().filePath("quelvane-screen.png");
    shot.save(saved);
    qInfo("screenshot: %s", qPrintable(saved));

    QVERIFY(f.menuBar()->isVisible());
    QCOMPARE(f.Client()->subWindowList().size(), 4);
    QVERIFY(f.ToolBox->isVisible());

    // Every sampled point of the Start view shows the picture's pixel for it.
    auto expected = TBmpFile().Read(picture.toStdString());
    QVERIFY(expected);
    const TPictureWindow& view = *f.StartView;
    const QPoint origin = view.viewport()->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
    const int zw = view.ZoomWidth, zh = view.ZoomHeight;
    QVERIFY(zw > 100 && zh > 100);
    int checked = 0, matched = 0;
    for (int sy = 5; sy < zh - 5; sy += 37) {
      for (int sx = 5; sx < zw - 5; sx += 41) {
        const int px = sx * expected->Width() / zw;
        const int row = sy * expected->Height() / zh;
        const TRgb c =
            expected->ReadPixel(static_cast<std::int16_t>(px), static_cast<std::int16_t>(expected->Height() - 1 - row));
        const QRgb got = shot.pixel(origin + QPoint(sx, sy));
        ++checked;
        matched += qRed(got) == c.Red && qGreen(got) == c.Green && qBlue(got) == c.Blue;
      }
    }
    QVERIFY(checked > 20);
    QCOMPARE(matched, checked);
    // Just past the picture's right and bottom edges the view shows no picture.
    QVERIFY(view.viewport()->width() <= zw + 1);

    // The Result window shows its black picture.
    const TPictureWindow& result = *f.ResultView;
    const QPoint r = result.viewport()->mapToGlobal(QPoint(10, 10)) - screen->geometry().topLeft();
    QCOMPARE(shot.pixel(r) & 0xFFFFFF, QRgb{0});

    // With a project the mesh is drawn over the picture in its pens.
    QVERIFY(f.Mesh->Load(QStringLiteral(QUELVANE_EXAMPLES "/faces.mrf").toStdString()));
    QTest::qWait(300);
    const QImage meshShot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    meshShot.save(QDir::current().filePath("quelvane-screen-mesh.png"));
    int green = 0, red = 0;
    for (int y = 0; y < zh; ++y)
      for (int x = 0; x < zw; ++x) {
        const QRgb p = meshShot.pixel(origin + QPoint(x, y)) & 0xFFFFFF;
        green += p == 0x00FF00;
        red += p == 0xFF0000;
      }
    QVERIFY2(green > 500, qPrintable(QString::number(green)));
    QVERIFY2(red >= 37 * 10, qPrintable(QString::number(red)));
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::ScreenTest)
#include "ScreenTest.moc"

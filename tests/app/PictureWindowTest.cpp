// Pictures opened into the active window and shown at their display size:
// stretching, zoom, scroll ranges, size limits and the window options.
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include "image/BmpFile.h"
#include "qt/image/WindowOptionsDialog.h"
#include "tests/app/GuiFixture.h"
#include "tests/support/BitmapBytes.h"

namespace quelvane {

// Drives the whole program through its menu commands and checks the view that was active, by
// default the Start view. A test writes or picks a file, hands it to the fixture as the answer to
// the file dialog, dispatches the command, then reads the view's picture, display size and scroll
// bars. Dialogs are answered by a function that must be set before the command that opens them.
// Each test starts its own program, while the folder for the files is shared by them all.
class PictureWindowTest : public QObject {
  Q_OBJECT

 private:
  // Lives as long as the test object, so a later "a.bmp" overwrites the one an earlier test wrote.
  QTemporaryDir Dir;

  // Red holds the column and green the row, both cut to eight bits: column 300 gets red 44.
  QString Bitmap(const QString& name, std::int16_t w, std::int16_t h) {
    TDib24 dib(w, h);
    for (std::int16_t y = 0; y < h; ++y)
      for (std::int16_t x = 0; x < w; ++x)
        dib.WritePixel(x, y, TRgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 128});
    const QString path = Dir.filePath(name);
    TBmpFile().Write(path.toStdString(), dib);
    return path;
  }

  // Opens a picture into the active window through the menu.
  static void Open(test::Gui& gui, const QString& path) {
    // The answer stays in place for later file dialogs until it is replaced or reset.
    gui.NextFile = path;
    gui.Frame->DispatchCommand(CM_OPENPICTURE);
  }

  // The thickness of a scroll bar in the current style, which differs between platforms. A bar
  // takes this much from the viewport, so expected scroll ranges have to include it.
  static int Bar(const TPictureWindow& w) { return w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &w); }

 private slots:
  void openPictureGoesToTheActiveWindowAndStretches() {
    test::Gui gui;
    TFrameView& start = *gui.Frame->StartView;
    Open(gui, Bitmap("a.bmp", 640, 480));
    QCOMPARE(gui.Requests.size(), std::size_t{1});
    QCOMPARE(gui.Requests[0].FilterName, QStringLiteral("Windows bitmap"));
    QCOMPARE(gui.Requests[0].Pattern, QStringLiteral("*.bmp"));
    QCOMPARE(gui.Requests[0].DefaultExtension, QStringLiteral("bmp"));
    // The other formats are offered first, bitmaps among them.
    QCOMPARE(FileDialogFilter(gui.Requests[0]),
             QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.webp);;Windows bitmap (*.bmp)"));
    QVERIFY(start.Dib);
    QCOMPARE(start.Dib->Width(), std::int16_t{640});
    QVERIFY(!gui.Frame->FinalView->Dib);
    // Stretched to the whole client: nothing to scroll.
    const QSize full = start.FullClientSize();
    QCOMPARE(start.ZoomWidth, std::int16_t(full.width()));
    QCOMPARE(start.ZoomHeight, std::int16_t(full.height()));
    QCOMPARE(start.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(start.verticalScrollBar()->maximum(), 0);
    // Sizing the window follows with the display size.
    start.SubWindow()->resize(300, 250);
    // Lets the events of the resize arrive before the new size is read.
    QApplication::processEvents();
    QCOMPARE(start.ZoomWidth, std::int16_t(start.FullClientSize().width()));
  }

  void unusableFilesKeepTheWindowsPicture() {
    test::Gui gui;
    Open(gui, Bitmap("a.bmp", 64, 48));
    // Kept to compare addresses at the end: the view must hold the very same picture object, not
    // just an equal one.
    const TDib* before = gui.Frame->StartView->Dib.get();
    Open(gui, Dir.filePath("missing.bmp"));
    QFile bad(Dir.filePath("bad.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("BM and nothing more");
    bad.close();
    Open(gui, bad.fileName());
    // Each names its file and says why under the reader's message.
    QCOMPARE(gui.Messages,
             (QStringList{"Can't open the bitmap file\nmissing.bmp: No such file or directory",
                          "Couldn't create a bitmap from the file\nbad.bmp: not a Windows bitmap this program reads "
                          "(40-byte header, 1, 4, 8 or 24 bits, uncompressed)"}));
    QCOMPARE(gui.Captions, (QStringList{"", ""}));
    QCOMPARE(gui.Frame->StartView->Dib.get(), before);
  }

  void aShortFileSaysOnceThatItsRowsWereZeroFilled() {
    test::Gui gui;
    test::BmpLayout layout;
    layout.Width = 2;
    layout.Height = 3;
    // Two pixels of 24 bits are 6 bytes, padded to 8 as bitmap rows are multiples of 4. Eight
    // bytes are thus one row, and two of the three are missing.
    layout.Rows = std::string(8, '\x7F');  // the bottom row of three
    QFile shortFile(Dir.filePath("short.bmp"));
    QVERIFY(shortFile.open(QIODevice::WriteOnly));
    const std::string bytes = test::MakeBmp(layout);
    shortFile.write(bytes.data(), static_cast<qint64>(bytes.size()));
    shortFile.close();
    Open(gui, shortFile.fileName());
    QVERIFY(gui.Frame->StartView->Dib);
    QCOMPARE(gui.Messages,
             QStringList{"The bitmap file is short: 2 of its 3 rows are missing and were filled with zeros."});
    QCOMPARE(gui.Captions, QStringList{""});
    Open(gui, Bitmap("whole.bmp", 2, 3));  // a whole file says nothing
    // Messages gathers over the whole test, so the count of 1 is still the short file's.
    QCOMPARE(gui.Messages.size(), 1);
  }

  void pngAndJpegFilesOpenAsTheirPixelsAndDamagedOnesAreRefused() {
    test::Gui gui;
    const QString data = QStringLiteral(QUELVANE_TEST_DATA);
    Open(gui, data + "/pngsuite/basn6a16.png");
    const TDib* png = gui.Frame->StartView->Dib.get();
    QVERIFY(png);
    // The file has 16-bit channels and an alpha channel; the view gets plain 24-bit pixels.
    QCOMPARE(png->BitCount(), std::int16_t{24});
    QCOMPARE(png->Width(), std::int16_t{32});
    // A photo stored turned a quarter comes out upright: 32 wide, 24 high.
    Open(gui, data + "/exif/orientation-6.jpg");
    const TDib* jpeg = gui.Frame->StartView->Dib.get();
    QVERIFY(jpeg && jpeg != png);
    QCOMPARE(jpeg->Width(), std::int16_t{32});
    QCOMPARE(jpeg->Height(), std::int16_t{24});
    Open(gui, data + "/png-damaged/badcrc.png");
    // A PNG is not called a bitmap.
    QCOMPARE(gui.Messages, (QStringList{"Couldn't create a picture from the file\nbadcrc.png: PNG: IDAT: CRC error"}));
    QCOMPARE(gui.Frame->StartView->Dib.get(), jpeg);
  }

  void cancellingOrBeingBusyOpensNothing() {
    test::Gui gui;
    gui.NextFile.reset();
    gui.Frame->DispatchCommand(CM_OPENPICTURE);
    QVERIFY(!gui.Frame->StartView->Dib);
    // Raises the count of running generators, and the call with false lowers it again, so the two
    // must stay paired.
    gui.PretendGenerating(true);
    Open(gui, Bitmap("a.bmp", 8, 8));
    gui.PretendGenerating(false);
    // The one request is from the cancelled dialog above.
    QCOMPARE(gui.Requests.size(), std::size_t{1});  // no dialog while generating
    QVERIFY(!gui.Frame->StartView->Dib);
  }

  void optionsDialogShowsTheWindowsValues() {
    test::Gui gui;
    TFrameView& start = *gui.Frame->StartView;
    Open(gui, Bitmap("a.bmp", 640, 480));
    start.Dib->DisablePrestretch();
    QString x, y;
    // Both start as the opposite of what is expected, so the checks fail if the dialog never
    // opens.
    bool stretch = false, prestretch = true;
    gui.Answer = [&](TDialog& d) {
      x = d.GetDlgItemText(ID_ZOOMX);
      y = d.GetDlgItemText(ID_ZOOMY);
      stretch = d.IsDlgButtonChecked(ID_STRETCH);
      prestretch = d.IsDlgButtonChecked(ID_PRESTRETCH);
      d.Press(ID_NORMALRES);  // writes 640 and 480 at once
      // Each string joins the value before and after the button, such as "500/640" for a window
      // stretched to 500.
      x += "/" + d.GetDlgItemText(ID_ZOOMX);
      y += "/" + d.GetDlgItemText(ID_ZOOMY);
      d.Cancel();
      return d.result();
    };
    const std::int16_t zoom = start.ZoomWidth;
    gui.Frame->DispatchCommand(CM_WINDOWOPTIONS);
    QCOMPARE(gui.DialogCaptions, QStringList{"Window options"});
    QCOMPARE(x, QString::number(zoom) + "/640");
    QCOMPARE(y, QString::number(start.ZoomHeight) + "/480");
    QVERIFY(stretch);
    QVERIFY(!prestretch);
    // Cancelled: nothing changed.
    QCOMPARE(start.ZoomWidth, zoom);
    QCOMPARE(start.StretchToWindow, std::int16_t{1});
  }

  void turningStretchingOffKeepsTheStretchedSize() {
    test::Gui gui;
    TFrameView& start = *gui.Frame->StartView;
    Open(gui, Bitmap("a.bmp", 640, 480));
    // The dialog opens with these sizes in its fields, so Ok without typing hands the same ones
    // back.
    const std::int16_t w = start.ZoomWidth, h = start.ZoomHeight;
    gui.Answer = [](TDialog& d) {
      d.CheckDlgButton(ID_STRETCH, false);
      d.Press(IDOK);
      return d.result();
    };
    gui.Frame->DispatchCommand(CM_WINDOWOPTIONS);
    QCOMPARE(start.StretchToWindow, std::int16_t{0});
    QCOMPARE(start.ZoomWidth, w);
    QCOMPARE(start.ZoomHeight, h);
  }

  void normalResolutionLimitsTheWindowAndScrollsInEightPixelSteps() {
    test::Gui gui;
    TFrameView& start = *gui.Frame->StartView;
    Open(gui, Bitmap("a.bmp", 640, 480));
    gui.Answer = test::AtOwnSize;
    gui.Frame->DispatchCommand(CM_WINDOWOPTIONS);
    QCOMPARE(start.ZoomWidth, std::int16_t{640});
    QCOMPARE(start.ZoomHeight, std::int16_t{480});
    // Never larger than the picture plus the window's frame.
    QMdiSubWindow* frame = start.SubWindow();
    // What the window adds around the client: title bar and edges. It depends on the style, so it
    // is measured.
    const QSize border = frame->size() - start.FullClientSize();
    QCOMPARE(frame->maximumSize(), QSize(640, 480) + border);
    // Qt holds a resize to the maximum size, so asking for 2000 gives the largest size allowed.
    frame->resize(2000, 2000);
    QCOMPARE(frame->size(), QSize(640, 480) + border);
    // A smaller window scrolls.
    frame->resize(300, 200);
    QApplication::processEvents();
    const QSize full = start.FullClientSize();
    // Both bars show here, and each narrows the other's direction. With a client 290 wide and a
    // bar of 16, the viewport is 274 and the range 640 - 290 + 16 = 366, which ends at column 640.
    QCOMPARE(start.horizontalScrollBar()->maximum(), 640 - full.width() + Bar(start));
    QCOMPARE(start.verticalScrollBar()->maximum(), 480 - full.height() + Bar(start));
    QCOMPARE(start.horizontalScrollBar()->singleStep(), 8);
    QCOMPARE(start.verticalScrollBar()->singleStep(), 8);
  }

  // Scrolled as far as it goes, the viewport ends at the picture's last
  // column and row; a picture that fits needs no scrolling at all.
  void theLastColumnAndRowCanBeScrolledIntoView_data() {
    // The row one pixel too wide is the subtle one: its horizontal bar takes height, so 206 rows
    // no longer fit and a vertical bar is needed too.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("viewport");  // the client without bars; never larger than the picture
    QTest::newRow("640x480 in 276x206") << QSize(640, 480) << QSize(276, 206);
    QTest::newRow("wider only") << QSize(640, 206) << QSize(276, 206);
    QTest::newRow("one pixel too wide") << QSize(277, 206) << QSize(276, 206);
    QTest::newRow("taller only") << QSize(276, 480) << QSize(276, 206);
    QTest::newRow("exactly the client") << QSize(276, 206) << QSize(276, 206);
  }

  // Run once for each row of the function with the same name and _data at its end; the two names
  // must change together.
  void theLastColumnAndRowCanBeScrolledIntoView() {
    QFETCH(QSize, picture);
    QFETCH(QSize, viewport);
    test::Gui gui;
    TFrameView& start = *gui.Frame->StartView;
    Open(gui, Bitmap("a.bmp", 16, 16));
    // Has to come before the resize below, since a stretched view would take the new client size
    // as its display size.
    start.StretchToWindow = 0;
    start.SetZoom(static_cast<std::int16_t>(picture.width()), static_cast<std::int16_t>(picture.height()));
    QMdiSubWindow* frame = start.SubWindow();
    // Swaps the current client size for the wanted one and keeps the window's edges as they are.
    frame->resize(frame->size() - start.FullClientSize() + viewport);
    QApplication::processEvents();
    QCOMPARE(start.FullClientSize(), viewport);
    // Far beyond every picture here, so the position is held at the end of each range.
    start.ScrollTo(1 << 20, 1 << 20);
    const QSize shown = start.viewport()->size();
    // When the picture fits, the position is 0 and the viewport's own width is the larger value.
    QCOMPARE(start.XPos() + shown.width(), std::max(picture.width(), shown.width()));
    QCOMPARE(start.YPos() + shown.height(), std::max(picture.height(), shown.height()));
    // True only if the picture fits in both directions; then no bar may take room from the client.
    if (picture.boundedTo(viewport) == picture) QCOMPARE(shown, viewport);
  }

  void typedZoomIsTakenButLettersAndZeroAreNot() {
    test::Gui gui;
    TFrameView& start = *gui.Frame->StartView;
    Open(gui, Bitmap("a.bmp", 64, 48));
    // Clears both boxes first, then lets Type fill the fields and press Ok.
    auto untick = [&](TDialog& d) {
      d.CheckDlgButton(ID_STRETCH, false);
      d.CheckDlgButton(ID_PRESTRETCH, false);
      return test::Type({{ID_ZOOMX, "abc"}, {ID_ZOOMY, "300"}})(d);
    };
    gui.Answer = untick;
    gui.Frame->DispatchCommand(CM_WINDOWOPTIONS);
    QCOMPARE(start.StretchToWindow, std::int16_t{0});
    QCOMPARE(start.Dib->UsePrestretched, std::int16_t{0});
    // Letters spoil only their own field: the height typed beside them is still taken.
    QCOMPARE(start.ZoomHeight, std::int16_t{300});
    const std::int16_t width = start.ZoomWidth;
    gui.Answer = test::Type({{ID_ZOOMX, "0"}, {ID_ZOOMY, "50"}});
    gui.Frame->DispatchCommand(CM_WINDOWOPTIONS);
    QCOMPARE(start.ZoomWidth, width);  // a display size of 0 is not applied
    // A zero is stricter than letters: the valid 50 typed with it is dropped as well.
    QCOMPARE(start.ZoomHeight, std::int16_t{300});
  }

  void optionsWithoutAPictureDoNothing() {
    test::Gui gui;
    gui.Frame->DispatchCommand(CM_WINDOWOPTIONS);
    QVERIFY(gui.DialogCaptions.isEmpty());
  }

  void zoomFieldsTakeSevenCharactersAndShowUnsignedNumbers() {
    test::Gui gui;
    // As an unsigned 16-bit number, -25536 reads 65536 - 25536 = 40000, the text expected in the
    // field.
    TWindowOptions options{-25536, 200, 10, 10, 1, 1};
    TWindowOptionsDialog dialog(gui.Frame, &options);
    gui.Answer = [](TDialog& d) {
      auto* edit = qobject_cast<QLineEdit*>(d.Control(ID_ZOOMY));
      // Typing would otherwise add to the 200 already there and use up part of the seven
      // characters.
      edit->clear();
      QTest::keyClicks(edit, "123456789");
      d.Press(IDOK);
      return d.result();
    };
    QCOMPARE(dialog.Execute(), IDOK);
    QCOMPARE(dialog.GetDlgItemText(ID_ZOOMX), QStringLiteral("40000"));
    QCOMPARE(dialog.GetDlgItemText(ID_ZOOMY), QStringLiteral("1234567"));
    QCOMPARE(options.ZoomWidth, std::int16_t{-25536});  // 40000 read back
    QCOMPARE(options.ZoomHeight, std::int16_t{200});    // too big to be a number
  }

  void aWindowWithoutAPictureAnswersThePaletteQueryWithZero() {
    test::Gui gui;
    // Starts at a value other than 0, so the check proves that the view wrote its answer.
    LPARAM answer = -1;
    QVERIFY(gui.Frame->FinalView->Dispatch(WM_QUERYNEWPALETTE, 0, 0, &answer));
    QCOMPARE(answer, LPARAM{0});
  }

  void minimisedWindowsKeepTheirScrollRanges() {
    test::Gui gui;
    TFrameView& start = *gui.Frame->StartView;
    Open(gui, Bitmap("a.bmp", 64, 48));
    // Stretching is still on, so the display size would normally follow the window; minimising
    // must not shrink it.
    const std::int16_t zoom = start.ZoomWidth;
    start.SubWindow()->showMinimized();
    QApplication::processEvents();
    QVERIFY(start.IsIconic());
    QCOMPARE(start.ZoomWidth, zoom);
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::PictureWindowTest)
#include "PictureWindowTest.moc"

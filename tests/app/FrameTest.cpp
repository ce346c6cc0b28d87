// The main frame: start-up, the menu, the accelerator, the children that
// don't close, activation, help, About and Exit, and the New command.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include "qt/platform/HelpViewer.h"
#include "tests/app/GuiFixture.h"
#include "tests/app/UserActions.h"

namespace quelvane {

// Drives a main frame as a user would and reads the outcome from captions, geometry, menus and
// dialogs. A test::Gui local to the test builds the frame; input then goes in as commands, keys,
// mouse events or posted messages. Posted messages wait in the queue until Settle runs, so it
// stands before the checks that depend on them, above all those that expect nothing to happen.
// Answers to dialogs are set before the command that opens them, because the command runs the
// dialog before it returns. A slot ending in _data feeds its rows to the slot of the same name.
class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  // Captions count frames from 1 while SetFrame counts from 0. Start stands on the first frame and
  // shows 1, Final stands on the last of 30 and shows 30.
  void startUpShowsTheFiveWindowsTiledWithStartActive() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QCOMPARE(f.windowTitle(), QStringLiteral("Quelvane v1.0"));
    QCOMPARE(f.StartView->Caption(), QStringLiteral("Start:1"));
    QCOMPARE(f.FinalView->Caption(), QStringLiteral("Final:30"));
    QCOMPARE(f.BackgroundView->Caption(), QStringLiteral("Background:1"));
    QCOMPARE(f.ResultView->Caption(), QStringLiteral("Result:1"));
    QCOMPARE(f.StartView->SubWindow()->windowTitle(), QStringLiteral("Start:1"));
    QCOMPARE(f.ActiveChild(), static_cast<TPictureWindow*>(f.StartView));
    QCOMPARE(f.FrameCount(), std::int16_t{30});
    QVERIFY(f.Mesh);
    QCOMPARE(f.Mesh->FrameCount(), std::int16_t{30});
    QVERIFY(!f.IsGenerating());
    QVERIFY(!f.IsPlaying());
    // Tiled: the four children share the client without overlapping.
    const auto children = f.Client()->subWindowList();
    QCOMPARE(children.size(), 4);
    // The children's geometry is relative to the viewport, so the viewport's own rect, which
    // starts at 0,0, is the one to compare with.
    const QRect client = f.Client()->viewport()->rect();
    for (int i = 0; i < 4; ++i) {
      QVERIFY(client.contains(children[i]->geometry()));
      // Starting at i + 1 takes each pair once, six for four children, and never a child with
      // itself, which would always intersect.
      for (int j = i + 1; j < 4; ++j) QVERIFY(!children[i]->geometry().intersects(children[j]->geometry()));
    }
    // The result picture starts black at 320 × 200.
    QCOMPARE(f.ResultView->Dib->Width(), std::int16_t{320});
    QCOMPARE(f.ResultView->Dib->Height(), std::int16_t{200});
    // Null, not an empty picture: code that reads a view's Dib has to allow for this until a
    // picture is set.
    QVERIFY(!f.StartView->Dib);
    // The tool box floats over the client, not among the MDI children.
    QVERIFY(f.ToolBox->isVisible());
    QCOMPARE(f.ToolBox->Title(), QStringLiteral("ToolBox"));
    // As a child of the frame it shares the client's coordinates, so the tests below can compare
    // the two geometries directly.
    QCOMPARE(f.ToolBox->parentWidget(), static_cast<QWidget*>(&f));
    QVERIFY(ToolBoxOnTop(f));
  }

  // An item is written as text=command, then a blank and its keys if it has some, and a separator
  // as a lone dash. The numbers are spelled out instead of the CM_ constants, so a constant that
  // changes its value fails here too.
  void menuHasEveryItemWithItsCommand_data() {
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << "&File"
                          << QStringList{"&New..=24329",
                                         "&Open...=24330 Ctrl+O",
                                         "&Save=24333 Ctrl+S",
                                         "Save &as...=24334 Ctrl+Shift+S",
                                         "-",
                                         "Open Picture...=36",
                                         "Export &video...=40",
                                         "-",
                                         "E&xit=24340 Ctrl+Q"};
    // Beyond the original, with its keys.
    QTest::newRow("Edit") << "&Edit"
                          << QStringList{"&Undo=60 Ctrl+Z", "&Redo=61 Ctrl+Shift+Z, Ctrl+Y", "-",
                                         "&Triangulate=62", "Add &border points=63",         "Find &face points=64",
                                         "&Check mesh=65"};
    QTest::newRow("Animator")
        << "&Animator"
        << QStringList{
               "&Morph From..To=2", "&Warp From..To=3",     "Re&nder From..To=200", "Set &resolution...=10", "-",
               "&Live preview=220", "Preview &as warp=221", "&Play preview=222"};
    QTest::newRow("Config") << "&Config" << QStringList{"&Window=14",
                                                        "&Point size...=19",
                                                        "Point &color...=20",
                                                        "&Selected point color...=21",
                                                        "&Line color...=22",
                                                        "Output &folder...=201",
                                                        "&Original arithmetic=204"};
    // The list ends with a separator because this test never opens the menu: the children's names
    // come after it when aboutToShow is emitted, see windowMenuListsTheChildren.
    QTest::newRow("Window") << "&Window" << QStringList{"&Cascade=24337", "&Tile=24336", "Arrange &Icons=24335", "-"};
    QTest::newRow("Help") << "&Help" << QStringList{"&Index...=35 F1", "&About...=34"};
  }

  void menuHasEveryItemWithItsCommand() {
    QFETCH(QString, popup);
    QFETCH(QStringList, items);
    test::Gui gui;
    QMenu* menu = nullptr;
    QStringList titles;
    // The loop goes on after the popup is found, because titles must hold the whole menu bar for
    // the check of its order.
    for (QAction* a : gui.Frame->menuBar()->actions()) {
      titles << a->text();
      if (a->text() == popup) menu = a->menu();
    }
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Animator", "&Config", "&Window", "&Help"}));
    QVERIFY(menu);
    QStringList got;
    for (QAction* a : menu->actions()) {
      QStringList keys;
      for (const QKeySequence& k : a->shortcuts()) keys << k.toString();
      // Builds the same form as the rows. Redo, with command 61 and two shortcuts, gives "&Redo=61
      // Ctrl+Shift+Z, Ctrl+Y"; an item without shortcuts ends after its number.
      got << (a->isSeparator() ? QStringLiteral("-")
                               : a->text() + "=" + a->property("command").toString() +
                                     (keys.isEmpty() ? QString() : " " + keys.join(", ")));
    }
    QCOMPARE(got, items);
  }

  // QMdiSubWindow doesn't tell where its title bar buttons are, so the style is asked, with an
  // option filled in from the child's flags and state. The result depends on the style in use, and
  // no pixel positions are written down here.
  void theToolBoxCoversNoTitleBarButtonAtStartUp() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QRect box = f.ToolBox->geometry();
    for (QMdiSubWindow* child : f.Client()->subWindowList()) {
      QStyleOptionTitleBar option;
      option.initFrom(child);
      option.titleBarFlags = child->windowFlags();
      option.titleBarState = child->windowState();
      option.subControls = QStyle::SC_All;
      const int border = child->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, child);
      const int height = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, child);
      // The title bar lies inside the border. The rect is set after the height is known and before
      // the buttons are asked for, because the style places them within it.
      option.rect = QRect(border, border, child->width() - 2 * border, height);
      for (const auto control : {QStyle::SC_TitleBarSysMenu, QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarMaxButton,
                                 QStyle::SC_TitleBarNormalButton, QStyle::SC_TitleBarCloseButton}) {
        const QRect button = child->style()->subControlRect(QStyle::CC_TitleBar, &option, control, child);
        // An empty rect means that the style shows no such button for these flags and this state,
        // such as Normal on a window that is neither minimized nor maximized.
        if (button.isEmpty()) continue;
        // The button is in the child's coordinates and the box in the frame's; without the mapping
        // the two rects could not be compared.
        const QRect inFrame(child->mapTo(&f, button.topLeft()), button.size());
        QVERIFY2(!inFrame.intersects(box), qPrintable(child->windowTitle()));
      }
    }
    QVERIFY(f.Client()->geometry().contains(box));
  }

  // Made smaller, the frame keeps the tool box in its client area; where the
  // box is larger than the client it starts at the client's edge.
  void theToolBoxStaysInTheClientArea_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("600x500") << QSize(600, 500);
    QTest::newRow("400x300") << QSize(400, 300);
    QTest::newRow("smaller than the box") << QSize(120, 150);
  }

  void theToolBoxStaysInTheClientArea() {
    QFETCH(QSize, size);
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.resize(size);
    // Lets the layout that follows the resize run, so that both geometries are read in their final
    // state.
    QApplication::processEvents();
    const QRect client = f.Client()->geometry();
    const QRect box = f.ToolBox->geometry();
    // In each direction: inside, or from the client's near edge.
    if (box.width() <= client.width()) {
      // Width and height are judged apart, since a box can be too tall for the client and still
      // fit across it. QRect's right() is left + width - 1 for both rects, so equal edges count as
      // inside.
      QVERIFY(box.left() >= client.left() && box.right() <= client.right());
    } else {
      QCOMPARE(box.left(), client.left());
    }
    if (box.height() <= client.height()) {
      QVERIFY(box.top() >= client.top() && box.bottom() <= client.bottom());
    } else {
      QCOMPARE(box.top(), client.top());
    }
  }

  // Shrunk and grown again, or tiled, the frame puts a box the user never
  // moved back where it was at start-up; one the user placed stays put.
  void theToolBoxGoesBackToItsPlaceUnlessTheUserMovedIt() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QSize size = f.size();
    const QPoint start = f.ToolBox->pos();
    // Events are processed after each resize, so the frame really lays itself out at 300 × 200
    // before it grows. Otherwise the small size might never reach the tool box.
    const auto shrinkAndGrow = [&] {
      f.resize(300, 200);
      QApplication::processEvents();
      f.resize(size);
      QApplication::processEvents();
    };
    shrinkAndGrow();
    QCOMPARE(f.ToolBox->pos(), start);
    // A move made by code doesn't count as the user's choice, so tiling undoes it. The drag
    // further down goes through mouse events and does count.
    f.ToolBox->move(f.Client()->geometry().topLeft());  // not by the user
    f.DispatchCommand(CM_TILECHILDREN);
    QCOMPARE(f.ToolBox->pos(), start);

    TToolWnd& t = *f.ToolBox;
    // A point in the box's own coordinates that lies on its caption, where a press takes hold of
    // the box.
    const QPoint caption(20, 5);
    QTest::mousePress(&t, Qt::LeftButton, Qt::NoModifier, caption);
    QTest::mouseMove(&t, caption + QPoint(-40, 30));
    QTest::mouseRelease(&t, Qt::LeftButton, Qt::NoModifier, caption + QPoint(-40, 30));
    const QPoint placed = t.pos();
    // Makes sure that the drag moved the box at all; otherwise the checks after it would say
    // nothing.
    QVERIFY(placed != start);
    f.DispatchCommand(CM_TILECHILDREN);
    QCOMPARE(t.pos(), placed);
    shrinkAndGrow();
    // The exact place isn't asked for here: at 300 × 200 the frame may have had to push the box
    // inwards to keep it in the client. What matters is that it didn't jump back to the start.
    QVERIFY(t.pos() != start);
  }

  // One press is held through two moves, each far beyond an edge. The box stops at the top left
  // corner of the client, then at the bottom right one, instead of following the pointer out.
  void draggingTheToolBoxKeepsItInTheClientArea() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    TToolWnd& t = *f.ToolBox;
    const QPoint caption(20, 5);
    QTest::mousePress(&t, Qt::LeftButton, Qt::NoModifier, caption);
    QTest::mouseMove(&t, caption - QPoint(3000, 3000));
    QCOMPARE(t.pos(), f.Client()->geometry().topLeft());
    QTest::mouseMove(&t, caption + QPoint(3000, 3000));
    QCOMPARE(t.geometry().bottomRight(), f.Client()->geometry().bottomRight());
    QTest::mouseRelease(&t, Qt::LeftButton, Qt::NoModifier, caption);
  }

  void windowMenuListsTheChildren() {
    test::Gui gui;
    QMenu* menu = gui.Frame->findChild<QMenu*>(QStringLiteral("MenuWindow"));
    QVERIFY(menu);
    // Emits the signal without opening the popup, which would wait for input. The frame fills in
    // the children at this moment.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList got;
    for (QAction* a : menu->actions()) got << a->text();
    // Skips Cascade, Tile, Arrange Icons and the separator; what is left must be one entry for
    // each of the four children.
    QCOMPARE(got.mid(4).size(), 4);
    QVERIFY(got.join(' ').contains("Final:30"));
  }

  // The accelerator goes by the character typed, not by the key: 'N' and 'n' come from the same
  // key and only the small letter opens the dialog. The two clicks that must do nothing come
  // first, so the last check also shows that exactly one dialog was opened.
  void lowercaseNStartsNewAndUppercaseDoesNot() {
    test::Gui gui;
    QTest::keyClick(gui.Frame->StartView->viewport(), 'N');
    test::Gui::Settle();
    QVERIFY(gui.DialogCaptions.isEmpty());
    QTest::keyClick(gui.Frame->StartView->viewport(), Qt::Key_N, Qt::ControlModifier);
    test::Gui::Settle();
    QVERIFY(gui.DialogCaptions.isEmpty());
    QTest::keyClick(gui.Frame->StartView->viewport(), 'n');
    test::Gui::Settle();
    QCOMPARE(gui.DialogCaptions, QStringList{"Set the amount of frames"});
  }

  // Only the plain key is the accelerator: with Ctrl, Alt or both it is not.
  void nWithAModifierIsNotTheAccelerator_data() {
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl") << int{Qt::ControlModifier};
    QTest::newRow("Alt") << int{Qt::AltModifier};
    QTest::newRow("Ctrl+Alt") << int{Qt::ControlModifier | Qt::AltModifier};
    QTest::newRow("Meta") << int{Qt::MetaModifier};
  }

  void nWithAModifierIsNotTheAccelerator() {
    QFETCH(int, modifiers);
    test::Gui gui;
    // The modifiers travel through the data table as an int and become flags again here.
    QTest::keyClick(gui.Frame->StartView->viewport(), 'n', Qt::KeyboardModifiers(modifiers));
    test::Gui::Settle();
    QVERIFY(gui.DialogCaptions.isEmpty());
  }

  // The single entry is for the small letter, so a capital N finds none.
  void acceleratorTableComesFromTheResource() {
    test::Gui gui;
    QCOMPARE(gui.App->Accelerators.size(), std::size_t{1});
    QCOMPARE(gui.App->Accelerators.at(QChar('n')), CM_FILENEW);
  }

  void noChildClosesOnItsOwnButTheFrameDoes() {
    test::Gui gui;
    for (TPictureWindow* w : Views(*gui.Frame)) {
      w->SubWindow()->close();
      QVERIFY(w->SubWindow()->isVisible());
    }
    QCOMPARE(gui.Frame->Client()->subWindowList().size(), 4);
    // A fresh project has no changes, so the frame closes without a question and no answer has to
    // be set up.
    QVERIFY(gui.Frame->close());
  }

  // The box is lowered first, or it would be on top whatever activation did. Final is chosen
  // because Start is already active after start-up, and activating it again would change nothing.
  void activatingAPictureWindowRaisesTheToolBox() {
    test::Gui gui;
    gui.Frame->ToolBox->lower();
    QVERIFY(!ToolBoxOnTop(*gui.Frame));
    gui.Frame->Client()->setActiveSubWindow(gui.Frame->FinalView->SubWindow());
    test::Gui::Settle();
    QVERIFY(ToolBoxOnTop(*gui.Frame));
  }

  void aViewMessageToTheResultWindowDoesNothing() {
    test::Gui gui;
    gui.Frame->Client()->setActiveSubWindow(gui.Frame->ResultView->SubWindow());
    for (unsigned m : {WM_NEXTFRAME, WM_PREVFRAME, WM_SETFRAME, WM_PLAY})
      PostMessage(gui.Frame->ResultView, m, 3, MakeLong(0, 5));
    test::Gui::Settle();
    QCOMPARE(gui.Frame->ResultView->Caption(), QStringLiteral("Result:1"));
  }

  // What follows the last slash or backslash is replaced by quelvane.hlp, so C:\QUELVANE.EXE gives
  // C:\quelvane.hlp. The long row has a directory name of 300 characters, which must come through
  // uncut.
  void helpPathIsBesideTheExecutable_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("help");
    QTest::newRow("directory") << "/opt/quelvane/bin/quelvane"
                               << "/opt/quelvane/bin/quelvane.hlp";
    QTest::newRow("root") << "/quelvane"
                          << "/quelvane.hlp";
    QTest::newRow("drive root") << "C:\\QUELVANE.EXE"
                                << "C:\\quelvane.hlp";
    QTest::newRow("long") << QString(300, 'd') + "/quelvane" << QString(300, 'd') + "/quelvane.hlp";
    QTest::newRow("no directory") << "quelvane"
                                  << "quelvanequelvane.hlp";
  }

  void helpPathIsBesideTheExecutable() {
    QFETCH(QString, module);
    QFETCH(QString, help);
    QCOMPARE(TMorphFrame::BuildHelpPath(module), help);
  }

  void helpIndexOpensTheHelpAndExitClosesIt() {
    test::Gui gui;
    QVERIFY(gui.Frame->HelpFile().endsWith("/quelvane.hlp"));
    gui.Frame->DispatchCommand(CM_HELPINDEX);
    QTextBrowser* help = THelpViewer::Window();
    QVERIFY(help && help->isVisible());
    QVERIFY(help->toPlainText().contains("first morph"));
    gui.Frame->DispatchCommand(CM_EXIT);
    test::Gui::Settle();
    QVERIFY(!THelpViewer::Window());
    QVERIFY(!gui.Frame->isVisible());
    // Exit hides the frame and lets go of the mesh, but the frame object lives on in gui. Code
    // that can run after Exit must therefore expect Mesh to be null.
    QVERIFY(!gui.Frame->Mesh);
  }

  // The help is all on the screen and tells of every command in the menus.
  void theHelpIsOnTheScreenAndNamesEveryCommand() {
    test::Gui gui;
    gui.Frame->DispatchCommand(CM_HELPINDEX);
    QTextBrowser* help = THelpViewer::Window();
    QVERIFY(help && help->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(help));
    const QRect screen = help->screen()->availableGeometry();
    QVERIFY2(screen.contains(help->geometry()),
             qPrintable(QString("%1,%2 %3x%4").arg(help->x()).arg(help->y()).arg(help->width()).arg(help->height())));
    // Line breaks and runs of blanks become single blanks, so a name that is wrapped in the text
    // is still found.
    const QString text = help->toPlainText().simplified();
    for (QAction* title : gui.Frame->menuBar()->actions()) {
      if (!title->menu()) continue;
      for (QAction* item : title->menu()->actions()) {
        if (item->isSeparator() || !item->property("command").isValid()) continue;
        // Reduces the menu text to the name the help uses: "Save &as..." becomes "Save as". Three
        // dots are tried before two, or a dot would be left over.
        QString name = item->text().remove('&');
        if (name.endsWith("...")) name.chop(3);
        if (name.endsWith("..")) name.chop(2);  // "New.."
        QVERIFY2(text.contains(name), qPrintable(title->text().remove('&') + ", " + name + " is not in the help"));
      }
    }
    // Subjects that no menu item names, so the loop above would not miss them.
    QVERIFY(text.contains("PNG") && text.contains("WebP") && text.contains("Crash recovery"));
  }

  // The menu's Exit, the frame's close and its window's close (what the title
  // bar's button does) all end a run and playing, the help and the project.
  void closingTheFrameInAnyWayDoesWhatExitDoes_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit") << "Exit";
    QTest::newRow("close") << "close";
    QTest::newRow("window") << "window";
  }

  // A run, playing and the help are all going when the frame is closed, and the two checks before
  // the closing make sure of it. Without them the later ones could pass because nothing had been
  // started.
  void closingTheFrameInAnyWayDoesWhatExitDoes() {
    QFETCH(QString, how);
    test::Gui gui;
    test::InDirectory dir;
    TMorphFrame& f = *gui.Frame;
    test::LoadExample(f);
    gui.Answer = test::Type({{ID_X, "32"}, {ID_Y, "20"}});
    f.DispatchCommand(CM_RESOLUTION);
    gui.Answer = test::Type({{ID_FROM, "1"}, {ID_TO, "30"}});
    f.DispatchCommand(CM_MORPH);
    // The low word is the first frame and the high word the last, counted from 0: 0 to 29 covers
    // the 30 frames.
    PostMessage(f.BackgroundView, WM_PLAY, 0, MakeLong(0, 29));
    f.DispatchCommand(CM_HELPINDEX);
    test::Gui::Settle();
    QVERIFY(f.IsGenerating());
    QVERIFY(f.IsPlaying());
    if (how == "Exit") test::ChooseMenu(&f, "&File", "E&xit");
    if (how == "close") f.close();
    if (how == "window") f.windowHandle()->close();
    // There is no Settle before these checks: everything has to be ended by the time the closing
    // call returns, not at some later turn of the event loop.
    QVERIFY(!f.isVisible());
    QVERIFY(!f.IsGenerating());
    QVERIFY(!f.IsPlaying());
    QVERIFY(!THelpViewer::Window());
    QVERIFY(!f.Mesh);
    const QStringList written = dir.Files();
    // The wait runs the event loop, so a tick left over from the run would get its chance to write
    // another frame and change the list.
    QTest::qWait(100);
    QCOMPARE(dir.Files(), written);
  }

  void closingTheFrameEndsTheProgramEvenWithTheHelpOpen() {
    test::Gui gui;
    gui.Frame->DispatchCommand(CM_HELPINDEX);
    // Fires once exec is running. Closed earlier, the last window would have no event loop to end.
    QTimer::singleShot(0, gui.Frame, [&] { gui.Frame->windowHandle()->close(); });
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    // If the help window kept the program alive, exec would never return. After five seconds this
    // ends it with 1, and the comparison with 0 fails instead of hanging.
    connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stillRunning.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!THelpViewer::Window());
  }

  void aboutShowsTheAboutDialog() {
    test::Gui gui;
    QString text;
    // Called while the dialog is open, which is when its labels can be read. It then has to press
    // OK itself, or nothing would end the dialog.
    gui.Answer = [&](TDialog& d) {
      for (QLabel* l : d.findChildren<QLabel*>()) text += l->text() + "\n";
      d.Press(IDOK);
      return d.result();
    };
    gui.Frame->DispatchCommand(CM_ABOUT);
    QCOMPARE(gui.DialogCaptions, QStringList{"About"});
    QVERIFY(text.contains("Quelvane v1.0"));
  }

  void newWithTheSameAmountEmptiesTheProject() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    f.Mesh->AddOrPick(0, TRect16{100, 100, 110, 110});
    // PointSize is static and shared by all meshes, so a new project has to set it back to 3
    // explicitly; a fresh mesh alone would not do it.
    TMorphMesh::PointSize = 7;
    f.StartView->SetFrame(4);
    // OK with no field changed: the amount stays at 30, and yet the project must be emptied.
    gui.Answer = test::Type({});
    gui.AnswerBox(QMessageBox::Discard);  // the point is a change
    f.DispatchCommand(CM_FILENEW);
    QCOMPARE(f.Mesh->PointCount(), std::int16_t{0});
    QCOMPARE(TMorphMesh::PointSize, std::int16_t{3});
    QCOMPARE(f.StartView->Caption(), QStringLiteral("Start:1"));
    QCOMPARE(f.FinalView->Caption(), QStringLiteral("Final:30"));
  }

  // An amount of 43 is refused without a message and nothing is reset: Start stays on its fifth
  // frame. The second try with 12 shows that the command still works, and that Final moves to the
  // new last frame.
  void newWithTooManyFramesKeepsTheAmount() {
    test::Gui gui;
    TMorphFrame& f = *gui.Frame;
    f.StartView->SetFrame(4);
    gui.Answer = test::Type({{ID_VALUE, "43"}});
    f.DispatchCommand(CM_FILENEW);
    QCOMPARE(f.FrameCount(), std::int16_t{30});
    QCOMPARE(f.Mesh->FrameCount(), std::int16_t{30});
    QCOMPARE(f.StartView->Caption(), QStringLiteral("Start:5"));
    QCOMPARE(f.FinalView->Caption(), QStringLiteral("Final:30"));
    QVERIFY(gui.Messages.isEmpty());
    gui.Answer = test::Type({{ID_VALUE, "12"}});
    f.DispatchCommand(CM_FILENEW);
    QCOMPARE(f.FinalView->Caption(), QStringLiteral("Final:12"));
  }

  void newIsRefusedWhileBusy() {
    test::Gui gui;
    gui.PlayStart(true);
    QVERIFY(gui.Frame->IsPlaying());
    gui.Frame->DispatchCommand(CM_FILENEW);
    gui.PlayStart(false);
    gui.PretendGenerating(true);
    gui.Frame->DispatchCommand(CM_FILENEW);
    gui.PretendGenerating(false);
    // One check serves both refusals, because the captions add up over the test.
    QVERIFY(gui.DialogCaptions.isEmpty());
    gui.Frame->DispatchCommand(CM_FILENEW);  // idle again: the dialog opens
    QCOMPARE(gui.DialogCaptions, QStringList{"Set the amount of frames"});
  }

  void captionsFollowTheModeAndFrame() {
    test::Gui gui;
    TResultWindow& r = *gui.Frame->ResultView;
    r.Mode = MODE_MORPH;
    r.Frame = 4;
    // The qualified name calls the base class's version even if TResultWindow overrides it. Mode
    // and Frame are set as plain fields, so the caption has to be refreshed by hand; SetFrame,
    // used at the end, does that itself.
    r.TAnimWindow::UpdateCaption();
    QCOMPARE(r.Caption(), QStringLiteral("Animating:5"));
    r.Mode = MODE_WARP;
    r.TAnimWindow::UpdateCaption();
    QCOMPARE(r.Caption(), QStringLiteral("Warping:5"));
    r.Mode = MODE_IDLE;
    r.TAnimWindow::UpdateCaption();
    QCOMPARE(r.Caption(), QStringLiteral("Result:5"));
    gui.Frame->StartView->Mode = MODE_PLAY;
    gui.Frame->StartView->SetFrame(11);
    QCOMPARE(gui.Frame->StartView->Caption(), QStringLiteral("Playing:12"));
  }

  void meshRectanglesBecomeWindowRectangles() {
    test::Gui gui;
    TFrameView& v = *gui.Frame->StartView;
    v.StretchToWindow = 0;
    v.SubWindow()->resize(150, 100);
    v.SetZoom(200, 100);
    // Mesh coordinates run from 0 to 16383 over the picture, so 8192 is the middle: 100 of 200
    // across and 50 of 100 down. A margin of 3 on each side gives 97, 47 to 103, 53.
    QCOMPARE(v.MeshRectToWindow({8192, 8192, 8193, 8193}), (TRect16{97, 47, 103, 53}));
    // The picture must be larger than the 150 × 100 window, or there would be nothing to scroll.
    v.SetZoom(2000, 1000);
    v.ScrollTo(40, 10);
    QCOMPARE(v.XPos(), 40);
    QCOMPARE(v.YPos(), 10);
    // Written straight into the fields, so the scroll position stays at 40, 10. The rect from
    // before then moves by just that: 97 - 40 = 57 and 47 - 10 = 37.
    v.ZoomWidth = 200;
    v.ZoomHeight = 100;
    QCOMPARE(v.MeshRectToWindow({8192, 8192, 8193, 8193}), (TRect16{57, 37, 63, 43}));
  }

 private:
  static bool ToolBoxOnTop(TMorphFrame& f) {
    // Qt keeps child widgets in stacking order: raise() moves one to the end of the list and
    // lower() to its beginning. A higher index is therefore nearer to the user.
    const QObjectList kids = f.children();
    return kids.indexOf(f.ToolBox) > kids.indexOf(f.Client());
  }
  static std::vector<TPictureWindow*> Views(TMorphFrame& f) {
    return {f.StartView, f.FinalView, f.BackgroundView, f.ResultView};
  }
};

}  // namespace quelvane

// Provides main() with a QApplication, which the widgets need. The class is declared in a .cpp, so
// its moc output has to be included after it.
QTEST_MAIN(quelvane::FrameTest)
#include "FrameTest.moc"

// The program's real dialogs driven with the keyboard and the mouse: the file
// dialog's overwrite question, Enter and Escape, and texts that fit.
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QLabel>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>

#include "qt/image/WindowOptionsDialog.h"
#include "tests/app/GuiFixture.h"
#include "tests/app/UserActions.h"

namespace quelvane {

// Runs the real dialogs on a test::Gui or on their own, and checks what they leave behind in
// files, the frame or their own geometry. Where a command opens the dialog, a test first clears
// the TUserInterface hook in its way and hands WhenModal a handler, because the command does not
// return until the dialog has closed. Handlers therefore only act and note what they saw in local
// variables, which are checked once the command is back. The tests of text and caption widths need
// no frame and build the dialogs directly. Each _data slot supplies the rows of the test whose
// name it extends.
class RealDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Key and mouse events reach only Qt's own widgets, so this must be set before the first file or
  // colour dialog is made.
  void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

  // A name typed without its extension is checked with it.
  void saveAsAsksBeforeReplacingTheFileTheNameBecomes_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }

  void saveAsAsksBeforeReplacingTheFileTheNameBecomes() {
    QFETCH(bool, replace);
    test::Gui gui;
    // Cleared after the Gui is made, so that Save as reaches the QFileDialog awaited below.
    TUserInterface::Hooks().SaveFile = nullptr;
    QTemporaryDir dir;
    const QString keep = dir.filePath("keep.mrf");
    {
      // The scope closes the file, so its bytes are on the disk before the program looks at it.
      QFile f(keep);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("precious");
    }
    // One point makes the saved project recognisable: the file read back at the end must count 1.
    gui.Frame->Mesh->AddOrPick(0, TRect16{10, 10, 20, 20});
    bool asked = false;
    // Each handler sets up the next one before the action that opens the next dialog, because that
    // action blocks until the dialog is answered.
    test::WhenModal<QFileDialog>([&](QFileDialog* d) {
      test::WhenModal<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        QTest::mouseClick(box->button(replace ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
        // Refused: the dialog stays for another name; the user gives up.
        if (!replace) test::WhenModal<QFileDialog>([](QFileDialog* again) { QTest::keyClick(again, Qt::Key_Escape); });
      });
      test::AnswerFileDialog(d, dir.filePath("keep"));
    });
    test::ChooseMenu(gui.Frame, "&File", "Save &as...");
    // Without this the "no" row would also pass if no question came, as the file would be just as
    // untouched.
    QVERIFY(asked);
    if (replace) {
      QVERIFY(test::Contents(keep) != QByteArray("precious"));
      auto saved = TMorphMesh::Create(nullptr, 2);
      saved->Load(keep.toStdString());
      QCOMPARE(saved->PointCount(), std::int16_t{1});
    } else {
      QCOMPARE(test::Contents(keep), QByteArray("precious"));
    }
    // In both rows the name as typed, without its extension, must not turn up as a second file.
    QVERIFY(!QFile::exists(dir.filePath("keep")));
  }

  // A restored recovery copy is untitled; saving it starts the real dialog
  // at the file it was kept from, which is then asked about before it is
  // replaced.
  void savingARestoredCopyStartsAtItsFormerFile() {
    QTemporaryDir state, work;
    // The former file must exist, or the dialog would have nothing to ask about replacing.
    const QString former = work.filePath("faces.mrf");
    QVERIFY(QFile::copy(QStringLiteral(QUELVANE_EXAMPLES "/faces.mrf"), state.filePath("recovery.mrf")));
    QVERIFY(QFile::copy(QStringLiteral(QUELVANE_EXAMPLES "/faces.mrf"), former));
    {
      // The note holds the former file's path as UTF-8 and must be complete before KeepRecovery
      // looks for something to restore.
      QFile note(state.filePath("recovery.path"));
      QVERIFY(note.open(QIODevice::WriteOnly));
      note.write(former.toUtf8());
    }
    test::Gui gui;
    TUserInterface::Hooks().SaveFile = nullptr;
    TUserInterface::Hooks().YesNo = [](const QString&, const QString&) { return true; };
    // The long delay keeps timed writing of the copy out of the test.
    gui.Frame->KeepRecovery(state.path(), 60000);
    QCOMPARE(gui.Frame->ProjectFile(), QString());
    QStringList offered;
    bool replaceAsked = false;
    test::WhenModal<QFileDialog>([&](QFileDialog* d) {
      // Read before any key is pressed, so this is the dialog's own suggestion.
      offered = d->selectedFiles();
      test::WhenModal<QMessageBox>([&](QMessageBox* box) {
        replaceAsked = true;
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
      });
      QTest::keyClick(d, Qt::Key_Return);
    });
    test::ChooseMenu(gui.Frame, "&File", "Save &as...");
    QCOMPARE(offered, QStringList{former});
    QVERIFY(replaceAsked);
    QCOMPARE(gui.Frame->ProjectFile(), former);
    QVERIFY(!QFile::exists(state.filePath("recovery.mrf")));
  }

  // Each dialog as its command puts it up: typed into its first field,
  // then ended with a key.
  void enterIsOkAndEscapeIsCancel_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("taken");
    // Four dialogs by three keys give twelve rows. The keys are stored as int because a value's
    // type must match its column's exactly.
    for (const auto& [name, command] : std::vector<std::pair<const char*, int>>{{"GetInteger", CM_POINTSIZE},
                                                                                {"GetPoint", CM_RESOLUTION},
                                                                                {"MorphOptions", CM_MORPH},
                                                                                {"Window options", CM_WINDOWOPTIONS}}) {
      QTest::addRow("%s Return", name) << command << int{Qt::Key_Return} << true;
      QTest::addRow("%s Enter", name) << command << int{Qt::Key_Enter} << true;
      QTest::addRow("%s Escape", name) << command << int{Qt::Key_Escape} << false;
    }
  }

  void enterIsOkAndEscapeIsCancel() {
    QFETCH(int, command);
    QFETCH(int, key);
    QFETCH(bool, taken);
    test::Gui gui;
    TUserInterface::Hooks().ExecDialog = nullptr;
    TMorphFrame& f = *gui.Frame;
    test::LoadExample(f);
    // The checks at the end read ResultView, so its window is the active one when the command
    // runs.
    f.Client()->setActiveSubWindow(f.ResultView->SubWindow());
    int first = 0;
    QString text;
    // Each text differs from the value the dialog starts with, so that OK and Cancel can be told
    // apart: 9 against a point size of 3, 64 against a width of 320.
    switch (command) {
      case CM_POINTSIZE:
        first = ID_VALUE, text = "9";
        break;
      case CM_RESOLUTION:
        first = ID_X, text = "64";
        break;
      case CM_MORPH:
        first = ID_FROM, text = "30";
        break;
      default:
        first = ID_ZOOMX, text = "9";
        break;
    }
    bool shown = false, stillOpen = false;
    test::WhenModal<TDialog>([&](TDialog* d) {
      shown = true;
      QWidget* field = d->Control(first);
      // A widget gets the keyboard focus only in an active window.
      QApplication::setActiveWindow(d);
      field->setFocus();
      // Selects the old value so that typing replaces it; otherwise 9 typed beside a 3 would give
      // 39 or 93.
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(field, text);
      if (command == CM_WINDOWOPTIONS) {
        // The stretch box toggled with the space bar, as the user does.
        QWidget* box = d->Control(ID_STRETCH);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        field->setFocus();
      }
      QTest::keyClick(field, Qt::Key(key));
      stillOpen = d->isVisible();
      // A dialog that ignored the key is closed here, or DispatchCommand would not return and the
      // test would hang instead of failing.
      if (stillOpen) d->Cancel();
    });
    f.DispatchCommand(command);
    QVERIFY(shown);
    QVERIFY(!stillOpen);
    switch (command) {
      case CM_POINTSIZE:
        QCOMPARE(TMorphMesh::PointSize, std::int16_t(taken ? 9 : 3));
        // PointSize is static and outlives this Gui, so the next row needs it back at 3.
        TMorphMesh::PointSize = 3;
        break;
      case CM_RESOLUTION:
        QCOMPARE(f.ResultView->Dib->Width(), std::int16_t(taken ? 64 : 320));
        break;
      case CM_MORPH:
        QCOMPARE(f.IsGenerating(), taken);
        if (taken) QCOMPARE(f.ResultView->Caption(), QStringLiteral("Animating:30"));
        PostMessage(&f, WM_STOP);
        test::Gui::Settle();
        break;
      default:
        // The box starts checked, so one press of the space bar gives 0 if OK takes it and leaves
        // 1 after Escape.
        QCOMPARE(f.ResultView->StretchToWindow, std::int16_t(taken ? 0 : 1));
        if (taken) QCOMPARE(f.ResultView->ZoomWidth, std::int16_t{9});
        break;
    }
  }

  // Every text of every dialog fits its control at the fonts the program
  // gets: a window can't be made wider to show a cut-off label.
  void everyDialogsTextsFitTheirControls_data() {
    QTest::addColumn<QString>("dialog");
    for (const char* name : {"GetInteger", "GetPoint", "MorphOptions", "Render", "Window options", "About"})
      QTest::newRow(name) << name;
  }

  void everyDialogsTextsFitTheirControls() {
    QFETCH(QString, dialog);
    std::int16_t value = 0;
    TInt16Pair pair;
    TWindowOptions options;
    std::unique_ptr<TDialog> d;
    // The names must match the rows above: for any other name d stays null and the show below
    // fails.
    if (dialog == "GetInteger") d = std::make_unique<TGetIntegerDialog>(nullptr, "Set new point size", &value);
    if (dialog == "GetPoint") d = std::make_unique<TGetPointDialog>(nullptr, "Set output resolution", &pair);
    if (dialog == "MorphOptions") d = std::make_unique<TMorphOptionsDialog>(nullptr, "Morph", &pair);
    TRenderChoice choice;
    if (dialog == "Render") d = std::make_unique<TRenderOptionsDialog>(nullptr, &choice, 30);
    if (dialog == "Window options") d = std::make_unique<TWindowOptionsDialog>(nullptr, &options);
    if (dialog == "About") d = std::make_unique<TAboutDialog>(nullptr);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    int measured = 0;
    for (QWidget* w : d->findChildren<QWidget*>()) {
      QString text;
      int room = 0;
      if (auto* label = qobject_cast<QLabel*>(w)) {
        // A wrapped label is limited by its height, not its width: the lines it needs at its
        // present width must fit.
        if (label->wordWrap()) {
          QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
          ++measured;
          continue;
        }
        text = label->text();
        // The margin lies inside contentsRect on both sides, so it is taken off twice.
        room = label->contentsRect().width() - 2 * label->margin();
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // The room the style leaves a check box's or a push button's text.
        QStyleOptionButton option;
        // initFrom copies the widget's state, rectangle and font metrics but not its text.
        option.initFrom(button);
        option.text = button->text();
        text = button->text();
        const bool check = qobject_cast<QCheckBox*>(w);
        room =
            button->style()
                ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button)
                .width();
      } else {
        continue;
      }
      // The ampersand marks the shortcut letter and is not drawn, so "&File" is measured as
      // "File".
      text.remove(QLatin1Char('&'));
      if (text.isEmpty()) continue;
      const int needed = w->fontMetrics().horizontalAdvance(text);
      QVERIFY2(needed <= room, qPrintable(QStringLiteral("\"%1\" needs %2 pixels of %3 at %4 %5pt")
                                              .arg(text)
                                              .arg(needed)
                                              .arg(room)
                                              .arg(QFontInfo(w->font()).family())
                                              .arg(w->font().pointSizeF())));
      ++measured;
    }
    // Guards against passing because no text was found to measure.
    QVERIFY(measured > 0);
  }

  // A small dialog says what it asks only in its caption: the title bar has
  // room for all of it, beside the bar's icon and button; the template's
  // controls keep their places, centred as a whole.
  void smallDialogsAreWideEnoughForTheirCaptions_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("caption");
    QTest::newRow("frames") << "GetInteger"
                            << "Set the amount of frames";
    QTest::newRow("point size") << "GetInteger"
                                << "Set new point size";
    QTest::newRow("resolution") << "GetPoint"
                                << "Set output resolution";
    QTest::newRow("Morph") << "MorphOptions"
                           << "Morph";
    QTest::newRow("Warp") << "MorphOptions"
                          << "Warp";
  }

  void smallDialogsAreWideEnoughForTheirCaptions() {
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    std::int16_t value = 0;
    TInt16Pair pair;
    auto make = [&](const QString& title) -> std::unique_ptr<TDialog> {
      if (dialog == "GetInteger") return std::make_unique<TGetIntegerDialog>(nullptr, title, &value);
      if (dialog == "GetPoint") return std::make_unique<TGetPointDialog>(nullptr, title, &pair);
      return std::make_unique<TMorphOptionsDialog>(nullptr, title, &pair);
    };
    // The same dialog with a one-letter caption gives the template's own size, against which the
    // captioned one is compared.
    const std::unique_ptr<TDialog> plain = make("x");
    const std::unique_ptr<TDialog> d = make(caption);
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    const int bar = d->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, d.get());
    // Icon and button are each reckoned as wide as the bar is high: a caption of 150 pixels on a
    // bar of 20 needs 190.
    QVERIFY(d->width() >= title.horizontalAdvance(caption) + 2 * bar);
    QVERIFY(d->width() >= plain->width());
    QCOMPARE(d->height(), plain->height());
    // Equal minimum and maximum mean the width is fixed.
    QCOMPARE(d->minimumWidth(), d->width());
    QCOMPARE(d->maximumWidth(), d->width());
    // Half of the added width: a dialog grown from 200 to 260 moves its controls 30 to the right.
    const int shift = (d->width() - plain->width()) / 2;
    // Only direct children shift, since deeper ones are placed relative to their own parent.
    const auto was = plain->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const auto now = d->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The loop pairs the controls by index, so the counts must agree first.
    QCOMPARE(now.size(), was.size());
    for (int i = 0; i < now.size(); ++i) QCOMPARE(now[i]->geometry(), was[i]->geometry().translated(shift, 0));
  }

  // The system's dialogs say in their title what they choose.
  void chooserDialogsAreTitledForWhatTheyChoose_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("point") << CM_POINTCOLOR << "Point color";
    QTest::newRow("selected") << CM_SELCOLOR << "Selected point color";
    QTest::newRow("line") << CM_LINECOLOR << "Line color";
    QTest::newRow("folder") << CM_OUTPUTFOLDER << "Output folder";
  }

  void chooserDialogsAreTitledForWhatTheyChoose() {
    QFETCH(int, command);
    QFETCH(QString, title);
    test::Gui gui;
    TUserInterface::Hooks().ChooseColor = nullptr;
    TUserInterface::Hooks().ChooseDirectory = nullptr;
    QString shown;
    // QDialog is the common base of the colour and folder choosers. If none appears, shown stays
    // empty and the comparison fails.
    test::WhenModal<QDialog>([&](QDialog* d) {
      shown = d->windowTitle();
      d->reject();
    });
    gui.Frame->DispatchCommand(command);
    QCOMPARE(shown, title);
  }

  // The template asks for Times New Roman; a metric-compatible font stands in.
  void theWindowOptionsFontHasTheTemplatesMetrics() {
    TWindowOptions options;
    TWindowOptionsDialog d(nullptr, &options);
    // font() gives the family asked for, QFontInfo the one actually found, so Liberation Serif
    // must be installed where this runs.
    QCOMPARE(d.font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(QFontInfo(d.font()).family(), QStringLiteral("Liberation Serif"));
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::RealDialogsTest)
#include "RealDialogsTest.moc"

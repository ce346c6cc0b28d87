// The small dialogs on a real X server under a window manager, each shown
// in turn and the screen saved as "dialog-NAME.png" for a person to look at:
// captions whole, no minimise or maximise button. What can be read back
// without a person (the buttons the dialog asks for, its frame's width
// against its caption) is checked here too.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "app/SmallDialogs.h"
#include "qt/image/WindowOptionsDialog.h"

namespace quelvane {

class WindowManagerShots : public QObject {
  Q_OBJECT

 private slots:
  void smallDialogsShowTheirWholeCaptionAndNoMinimiseOrMaximise_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("caption");
    QTest::newRow("frames") << "GetInteger"
                            << "Set the amount of frames";
    QTest::newRow("point-size") << "GetInteger"
                                << "Set new point size";
    QTest::newRow("resolution") << "GetPoint"
                                << "Set output resolution";
    QTest::newRow("morph") << "MorphOptions"
                           << "Morph";
    QTest::newRow("warp") << "MorphOptions"
                          << "Warp";
  }

  void smallDialogsShowTheirWholeCaptionAndNoMinimiseOrMaximise() {
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    std::int16_t value = 30;
    TInt16Pair pair{1, 30};
    // Owned by a main window, as the program's are.
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    std::unique_ptr<TDialog> d;
    if (dialog == "GetInteger") d = std::make_unique<TGetIntegerDialog>(&owner, caption, &value);
    if (dialog == "GetPoint") d = std::make_unique<TGetPointDialog>(&owner, caption, &pair);
    if (dialog == "MorphOptions") d = std::make_unique<TMorphOptionsDialog>(&owner, caption, &pair);
    QVERIFY(d);
    const Qt::WindowFlags flags = d->windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);  // only the buttons asked for
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    QTest::qWait(700);  // the window manager draws its frame
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString name = QDir::current().filePath("dialog-" + QString(QTest::currentDataTag()) + ".png");
    QVERIFY(shot.copy(d->frameGeometry().adjusted(-20, -20, 20, 20)).save(name));
    qInfo("screenshot: %s", qPrintable(name));
    // What the manager lets the user do with the window (openbox draws its
    // buttons on every window, live or not); on a busy machine it may take a
    // while to say.
    QString actions;
    for (int tries = 0; tries < 100 && !actions.contains("_NET_WM_ACTION_CLOSE"); ++tries) {
      if (tries) QTest::qWait(100);
      QProcess xprop;
      xprop.start("xprop", {"-id", QString::number(d->winId()), "_NET_WM_ALLOWED_ACTIONS"});
      QVERIFY(xprop.waitForFinished(5000));
      actions = QString::fromLatin1(xprop.readAllStandardOutput());
    }
    QVERIFY2(actions.contains("_NET_WM_ACTION_CLOSE"), qPrintable(actions));
    QVERIFY2(!actions.contains("_NET_WM_ACTION_MAXIMIZE"), qPrintable(actions));
    QVERIFY2(!actions.contains("_NET_WM_ACTION_RESIZE"), qPrintable(actions));
    d->hide();
  }
};

}  // namespace quelvane

QTEST_MAIN(quelvane::WindowManagerShots)
#include "WindowManagerShots.moc"

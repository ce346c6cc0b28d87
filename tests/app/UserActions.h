// What a user does with the program's real windows: menu choices with the
// mouse, and answers typed into the modal dialogs that come up meanwhile.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace quelvane::test {

// Acts on the next modal window of type T to come up, once. Call it before
// whatever opens the window: that call only returns when the window is gone.
template <class T>
void WhenModal(std::function<void(T*)> act) {
  auto* timer = new QTimer(qApp);
  auto remaining = std::make_shared<int>(1000);  // 10 s at most
  QObject::connect(timer, &QTimer::timeout, qApp, [timer, remaining, act] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) {
      if (--*remaining <= 0) timer->deleteLater();
      return;
    }
    timer->stop();
    timer->deleteLater();
    act(window);
  });
  timer->start(10);
}

// Types path into the non-native file dialog's name field and presses Enter.
// The name's completion list, which comes up whenever the directory listing
// arrives, would take the Enter key: it is left out.
inline void AnswerFileDialog(QFileDialog* dialog, const QString& path) {
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(name);
  name->setCompleter(nullptr);
  // The dialog fills in the name of a file selected in its list unless the
  // name field has the focus, as it has when the user types there.
  QApplication::setActiveWindow(dialog);
  name->setFocus();
  name->clear();
  QTest::keyClicks(name, path);
  QTest::keyClick(name, Qt::Key_Return);
}

inline void WhenFileDialog(const QString& path) {
  WhenModal<QFileDialog>([path](QFileDialog* d) { AnswerFileDialog(d, path); });
}

// Opens the menu bar's popup with the mouse and clicks its item.
inline void ChooseMenu(QMainWindow* window, const QString& popup, const QString& item) {
  QMenuBar* bar = window->menuBar();
  QMenu* menu = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == popup) {
      menu = a->menu();
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(a).center());
    }
  QVERIFY2(menu, qPrintable(popup));
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  for (QAction* a : menu->actions())
    if (a->text() == item) {
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
      return;
    }
  QFAIL(qPrintable("no item " + item));
}

}  // namespace quelvane::test

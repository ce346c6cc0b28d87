/*
 * Keeps one help window, reached through a static guarded pointer. The window deletes itself on
 * closing, which clears the pointer, so the next HELP_INDEX builds a new one; otherwise the file
 * is loaded again into the window there is.
 */
#include "qt/platform/HelpViewer.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace quelvane {

QPointer<QTextBrowser>& THelpViewer::Instance() {
  static QPointer<QTextBrowser> window;
  return window;
}

QTextBrowser* THelpViewer::Window() { return Instance().data(); }

void THelpViewer::WinHelp(const QString& path, int command) {
  QPointer<QTextBrowser>& window = Instance();
  if (command == HELP_QUIT) {
    if (window) window->close();
    // With WA_DeleteOnClose, close only schedules the deletion; this destroys the window at once,
    // and deleting null does nothing.
    delete window.data();
    return;
  }
  if (command != HELP_INDEX) return;
  if (!window) {
    window = new QTextBrowser;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Whole on the screen, with room for the window manager's frame.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // An available area of 1920 by 1040 gives 640 by 560 at offset (640, 220).
    window->resize(std::min(640, screen.width() - 40), std::min(560, screen.height() - 80));
    window->move(screen.left() + (screen.width() - window->width()) / 2,
                 screen.top() + std::max(0, (screen.height() - window->height()) / 2 - 20));
    window->setOpenExternalLinks(false);
  }
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    // Relative links and pictures are looked up beside the help file.
    window->setSearchPaths({QFileInfo(path).absolutePath()});
    window->setHtml(QString::fromUtf8(file.readAll()));
    window->setWindowTitle(window->documentTitle().isEmpty() ? QStringLiteral("Help") : window->documentTitle());
  } else {
    window->setWindowTitle(QStringLiteral("Help"));
    window->setPlainText(QStringLiteral("The help file %1 could not be opened.").arg(path));
  }
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace quelvane

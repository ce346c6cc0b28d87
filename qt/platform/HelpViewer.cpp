#include "qt/platform/HelpViewer.h"

#include <QFile>
#include <QFileInfo>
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
    delete window.data();
    return;
  }
  if (command != HELP_INDEX) return;
  if (!window) {
    window = new QTextBrowser;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(640, 560);
    window->setOpenExternalLinks(false);
  }
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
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

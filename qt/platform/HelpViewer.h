// Our stand-in for the help engine: a window that shows the program's help
// file (HTML), opened at its index and closed on request.
#pragma once

#include <QPointer>
#include <QString>
#include <QTextBrowser>

namespace quelvane {

constexpr int HELP_QUIT = 2;
constexpr int HELP_INDEX = 3;

class THelpViewer {
 public:
  // HELP_INDEX opens the file (or says it is missing) and raises the window;
  // HELP_QUIT closes a window opened before.
  static void WinHelp(const QString& path, int command);
  static QTextBrowser* Window();

 private:
  static QPointer<QTextBrowser>& Instance();
};

}  // namespace quelvane

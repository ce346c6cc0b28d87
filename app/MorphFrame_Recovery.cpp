// The frame's side of the recovery copy: the offer of one a crashed run left
// behind. The session keeps the copy.
#include <QLocale>

#include <iostream>

#include "app/MorphFrame.h"
#include "app/RecoveryFile.h"
#include "qt/platform/UserInterface.h"

namespace quelvane {

void TMorphFrame::KeepRecovery(const QString& directory, int delayMs) {
  if (!Session_.KeepRecovery(directory, delayMs)) return;
  const TRecoveryFile& recovery = *Session_.Recovery();
  if (!recovery.Found()) return;
  const QString when = QLocale().toString(recovery.WrittenAt(), QLocale::ShortFormat);
  const bool restore = TUserInterface::AskYesNo(
      QStringLiteral("Quelvane was not closed properly. Restore the project it kept at %1?").arg(when),
      QStringLiteral("Quelvane"));
  if (!restore) {
    Session_.DropRecovery();
    return;
  }
  // Restored, it is an untitled project with unsaved changes: the copy stays.
  const std::string path = recovery.Path().toStdString();
  if (Session_.RestoreRecovery()) {
    AdoptFrameCount();
  } else {
    std::cerr << "quelvane: " << path << ": not a valid project file\n";
  }
}

}  // namespace quelvane

#include "app/RecoveryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace quelvane {
namespace {
constexpr char LockName[] = "recovery.lock";
}  // namespace

QString TRecoveryFile::DefaultDirectory() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  // A relative path is to be ignored, as the base directory rules say.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
  return base + QStringLiteral("/quelvane");
}

TRecoveryFile::TRecoveryFile(QString directory, std::function<std::string()> project,
                             std::function<bool(const std::string&)> write, std::string baseline, int delayMs)
    : Directory(std::move(directory)),
      Project(std::move(project)),
      Write(std::move(write)),
      Baseline(std::move(baseline)) {
  Timer.setSingleShot(true);
  Timer.setInterval(delayMs);
  connect(&Timer, &QTimer::timeout, this, [this] { Flush(); });
}

TRecoveryFile::~TRecoveryFile() {
  Timer.stop();
  if (Active()) Remove();
}

bool TRecoveryFile::Acquire() {
  if (Active()) return true;
  if (!QDir().mkpath(Directory)) return false;
  auto lock = std::make_unique<QLockFile>(Directory + QLatin1Char('/') + QLatin1String(LockName));
  // A lock whose program is gone (a crash) is taken over.
  if (!lock->tryLock(0)) return false;
  Lock = std::move(lock);
  return true;
}

QString TRecoveryFile::Path() const { return Directory + QLatin1Char('/') + QLatin1String(FileName); }

bool TRecoveryFile::Found() const { return QFileInfo::exists(Path()); }

QDateTime TRecoveryFile::WrittenAt() const { return QFileInfo(Path()).lastModified(); }

void TRecoveryFile::NoteChanged() {
  if (Active()) Timer.start();
}

void TRecoveryFile::NoteSaved(const std::string& bytes) {
  Baseline = bytes;
  Timer.stop();
  if (Active()) Remove();
}

bool TRecoveryFile::Flush() {
  Timer.stop();
  if (!Active()) return true;
  const std::string bytes = Project();
  if (bytes.empty()) return true;  // no project (the program is closing)
  if (bytes == Baseline) {
    Remove();
    return true;
  }
  if (bytes == Written && Found()) return true;
  if (!Write(Path().toStdString())) {
    // Tried again at the next change; the old copy, if any, is intact.
    return false;
  }
  Written = bytes;
  return true;
}

void TRecoveryFile::Remove() {
  QFile::remove(Path());
  Written.clear();
}

}  // namespace quelvane

#include "app/RecoveryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include "platform/SafeFile.h"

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

TRecoveryFile::TRecoveryFile(QString directory, std::function<std::string()> project, std::function<QString()> file,
                             std::function<bool(const std::string&, std::string*)> write, std::string baseline,
                             int delayMs)
    : Directory(std::move(directory)),
      Project(std::move(project)),
      File(std::move(file)),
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
  if (!QDir().mkpath(Directory)) {
    TellNotKept(QStringLiteral("the folder %1 can't be made").arg(Directory));
    return false;
  }
  auto lock = std::make_unique<QLockFile>(Directory + QLatin1Char('/') + QLatin1String(LockName));
  // A lock whose program is gone (a crash) is taken over; one another
  // running program holds is its own business, and silent.
  if (!lock->tryLock(0)) {
    if (lock->error() != QLockFile::LockFailedError)
      TellNotKept(QStringLiteral("the folder %1 can't be written to").arg(Directory));
    return false;
  }
  Lock = std::move(lock);
  return true;
}

QString TRecoveryFile::Path() const { return Directory + QLatin1Char('/') + QLatin1String(FileName); }

bool TRecoveryFile::Found() const { return QFileInfo::exists(Path()); }

QDateTime TRecoveryFile::WrittenAt() const { return QFileInfo(Path()).lastModified(); }

QString TRecoveryFile::NotePath() const { return Directory + QLatin1Char('/') + QLatin1String(FileNoteName); }

QString TRecoveryFile::KeptFile() const {
  QFile note(NotePath());
  if (!note.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(note.readAll());
}

// The note is a help for the save dialog only: a stale or missing one costs
// a suggested name, never the project.
bool TRecoveryFile::WriteNote(const QString& file) const {
  if (file.isEmpty()) return !QFileInfo::exists(NotePath()) || QFile::remove(NotePath());
  const QByteArray bytes = file.toUtf8();
  TSafeFile out(NotePath().toStdString());
  return out.Open() && out.Write(bytes.constData(), static_cast<std::size_t>(bytes.size())) && out.Commit();
}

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
  const QString file = File();
  if (bytes == Written && file == WrittenFile && Found()) return true;
  std::string reason;
  if (!Write(Path().toStdString(), &reason)) {
    // Tried again at the next change; the old copy, if any, is intact.
    TellNotKept(QString::fromStdString(reason));
    return false;
  }
  Told = false;
  Written = bytes;
  // A note that failed is written again at the next look.
  WrittenFile = WriteNote(file) ? std::optional<QString>(file) : std::nullopt;
  return true;
}

void TRecoveryFile::TellNotKept(const QString& why) {
  if (Told) return;
  Told = true;
  emit NotKept(why);
}

void TRecoveryFile::Remove() {
  QFile::remove(Path());
  QFile::remove(NotePath());
  Written.clear();
  WrittenFile.reset();
}

}  // namespace quelvane

/*
 * Shows the project's name, a run's progress and refusals in the frame's status bar. ProjectText
 * and ProgressText only build strings: ShowProject calls the first itself, while ShowProgress
 * takes text that is already built.
 */
#include "app/StatusLine.h"

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include "render/Modes.h"

namespace quelvane {

TStatusLine::TStatusLine(QStatusBar& bar) : Bar(bar), Progress(new QLabel(&bar)), Project(new QLabel(&bar)) {
  Progress->setObjectName(QStringLiteral("Progress"));
  Project->setObjectName(QStringLiteral("Project"));
  Bar.addWidget(Progress, 1);
  // A permanent widget stays visible while a temporary message hides the ordinary ones, so a
  // refusal covers Progress but leaves Project readable. Text set on Progress meanwhile appears
  // once the message times out.
  Bar.addPermanentWidget(Project);
}

QString TStatusLine::ProjectText(const QString& path, bool modified) {
  const QString name = path.isEmpty() ? QStringLiteral("untitled") : QFileInfo(path).fileName();
  return modified ? name + QStringLiteral(" *") : name;
}

QString TStatusLine::ProgressText(std::int16_t kind, int frame, int frames, int triangle, int triangles) {
  return QStringLiteral("%1 frame %2 of %3, triangle %4 of %5")
      .arg(kind == MODE_WARP ? QStringLiteral("Warping") : QStringLiteral("Morphing"))
      .arg(frame)
      .arg(frames)
      .arg(triangle)
      .arg(triangles);
}

void TStatusLine::ShowProject(const QString& path, bool modified) {
  Project->setText(ProjectText(path, modified));
  Project->setToolTip(path);
}

void TStatusLine::ShowProgress(const QString& text) { Progress->setText(text); }

void TStatusLine::ShowRefusal(const QString& why) { Bar.showMessage(why, RefusalMs); }

}  // namespace quelvane

// How the desktop program knows a project file by its name.
#pragma once

#include <QFileInfo>
#include <QString>

namespace quelvane {

inline const QString ProjectExtension = QStringLiteral("mrf");

// A name ending in ".mrf", in any case.
inline bool IsProjectFile(const QString& path) {
  return QFileInfo(path).suffix().compare(ProjectExtension, Qt::CaseInsensitive) == 0;
}

}  // namespace quelvane

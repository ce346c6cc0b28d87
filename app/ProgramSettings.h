// The settings kept between runs (beyond the original program, which kept
// none), in the user's configuration folder: one file for the program.
#pragma once

#include <QSettings>
#include <QString>

namespace quelvane {

inline QSettings ProgramSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quelvane"), QStringLiteral("Quelvane"));
}

}  // namespace quelvane

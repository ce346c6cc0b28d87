// The frame's status bar: the project's file name with a mark while it has
// unsaved changes, the progress of a run, and why a command was refused.
#pragma once

#include <QString>

#include <cstdint>

class QLabel;
class QStatusBar;

namespace quelvane {

class TStatusLine {
 public:
  // How long a refusal stays before the progress shows again.
  static constexpr int RefusalMs = 4000;

  explicit TStatusLine(QStatusBar& bar);

  // path empty: the project has no file yet.
  void ShowProject(const QString& path, bool modified);
  // Empty text: no run.
  void ShowProgress(const QString& text);
  void ShowRefusal(const QString& why);

  // "name.mrf *": the file's name without its directory, "untitled" without
  // a file, and the mark while changed.
  static QString ProjectText(const QString& path, bool modified);
  // "Morphing frame 3 of 5, triangle 12 of 64" (or Warping): the frame among
  // the run's frames; counted from 1.
  static QString ProgressText(std::int16_t kind, int frame, int frames, int triangle, int triangles);

 private:
  QStatusBar& Bar;
  QLabel* Progress;
  QLabel* Project;
};

}  // namespace quelvane

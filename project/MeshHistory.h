// Undo and redo of the project as snapshots of its file's bytes, and whether
// the project differs from what was last created, opened or saved.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace quelvane {

class TMeshHistory {
 public:
  static constexpr std::size_t DefaultSteps = 200;

  // bytes: the project as it is now, which counts as unchanged.
  explicit TMeshHistory(std::string bytes = {}, std::size_t steps = DefaultSteps);

  // The project after a change. A snapshot equal to the current one is no
  // step; otherwise the redo steps are dropped, and the oldest step once more
  // than `steps` are kept.
  void Record(std::string bytes);
  bool CanUndo() const { return Position > 0; }
  bool CanRedo() const { return Position + 1 < Snapshots.size(); }
  // The snapshot to restore, or null when there is none.
  const std::string* Undo();
  const std::string* Redo();
  const std::string& Current() const { return Snapshots[Position]; }

  // The current snapshot is what the file holds now (after a save or open).
  void MarkClean();
  bool Modified() const { return Current() != Clean; }

 private:
  std::deque<std::string> Snapshots;
  std::size_t Position = 0;
  std::size_t Steps;
  std::string Clean;
};

}  // namespace quelvane

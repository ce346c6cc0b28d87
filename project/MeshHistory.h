// Undo and redo of the project as snapshots of its file's bytes, and whether
// the project differs from what was last created, opened or saved.
//
// Each snapshot also names the document it belongs to: a number its owner
// gives each project it makes or opens, so that undoing past an Open brings
// back which project (and so which file) the earlier bytes went with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace quelvane {

class TMeshHistory {
 public:
  static constexpr std::size_t DefaultSteps = 200;

  // bytes: the project as it is now, which counts as unchanged.
  explicit TMeshHistory(std::string bytes = {}, std::size_t steps = DefaultSteps, std::uint32_t document = 0);

  // The project after a change. A snapshot equal to the current one, of the
  // same document, is no step; otherwise the redo steps are dropped, and the
  // oldest step once more than `steps` are kept.
  void Record(std::string bytes, std::uint32_t document = 0);
  bool CanUndo() const { return Position > 0; }
  bool CanRedo() const { return Position + 1 < Snapshots.size(); }
  // The snapshot to restore, or null when there is none.
  const std::string* Undo();
  const std::string* Redo();
  const std::string& Current() const { return Snapshots[Position].Bytes; }
  std::uint32_t CurrentDocument() const { return Snapshots[Position].Document; }

  // The current snapshot is what the file holds now (after a save or open).
  void MarkClean();
  bool Modified() const { return Current() != Clean; }

 private:
  struct TSnapshot {
    std::string Bytes;
    std::uint32_t Document;
  };
  std::deque<TSnapshot> Snapshots;
  std::size_t Position = 0;
  std::size_t Steps;
  std::string Clean;
};

}  // namespace quelvane

/*
 * Keeps all snapshots in one deque, started with one entry by the constructor, with Position
 * marking the current one. Undo and Redo only move Position; Record cuts off what follows it and
 * appends, so the snapshots after Position are the redo steps.
 */
#include "project/MeshHistory.h"

#include <utility>

namespace quelvane {

TMeshHistory::TMeshHistory(std::string bytes, std::size_t steps, std::uint32_t document)
    : Steps(steps < 1 ? 1 : steps) {
  Clean = bytes;
  Snapshots.push_back({std::move(bytes), document});
}

void TMeshHistory::Record(std::string bytes, std::uint32_t document) {
  if (bytes == Current() && document == CurrentDocument()) return;
  Snapshots.erase(Snapshots.begin() + static_cast<std::ptrdiff_t>(Position) + 1, Snapshots.end());
  Snapshots.push_back({std::move(bytes), document});
  ++Position;
  // Steps undoable, so one more snapshot than that.
  while (Snapshots.size() > Steps + 1) {
    // Dropping the front shifts the indices down: with Steps 2, a fourth snapshot takes Position
    // from 3 back to 2.
    Snapshots.pop_front();
    --Position;
  }
}

const std::string* TMeshHistory::Undo() {
  if (!CanUndo()) return nullptr;
  return &Snapshots[--Position].Bytes;
}

const std::string* TMeshHistory::Redo() {
  if (!CanRedo()) return nullptr;
  return &Snapshots[++Position].Bytes;
}

void TMeshHistory::MarkClean() { Clean = Current(); }

}  // namespace quelvane

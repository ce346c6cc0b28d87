/*
 * Maps each window id to at most one running Qt timer, which is why Set kills the old one first.
 */
#include "qt/platform/Timers.h"

namespace quelvane {

void TTimerSet::Set(int id, int milliseconds) {
  Kill(id);
  const int qtId = Owner->startTimer(milliseconds);
  // startTimer returns 0 on failure; the id then stays unset.
  if (qtId != 0) ByWindowId[id] = qtId;
}

void TTimerSet::Kill(int id) {
  const auto it = ByWindowId.find(id);
  if (it == ByWindowId.end()) return;
  Owner->killTimer(it->second);
  ByWindowId.erase(it);
}

int TTimerSet::IdOf(int qtTimerId) const {
  for (const auto& [id, qt] : ByWindowId)
    if (qt == qtTimerId) return id;
  return -1;
}

}  // namespace quelvane

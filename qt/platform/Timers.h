// Timers by window and id, as SetTimer and KillTimer give them: the window
// receives WM_TIMER with the id it chose.
#pragma once

#include <QObject>

#include <map>

namespace quelvane {

class TTimerSet {
 public:
  explicit TTimerSet(QObject* owner) : Owner(owner) {}
  // Starts or restarts timer id every milliseconds.
  void Set(int id, int milliseconds);
  void Kill(int id);
  // The window's id of a Qt timer, or −1.
  int IdOf(int qtTimerId) const;

 private:
  QObject* Owner;
  std::map<int, int> ByWindowId;  // window id → Qt timer id
};

}  // namespace quelvane

// A one-line progress bar on a terminal: frames done, frames per second and
// the time left. Draws nothing when not enabled.
#pragma once

#include <chrono>
#include <ostream>

namespace quelvane {

class TProgressBar {
 public:
  TProgressBar(std::ostream& out, bool enabled);
  static bool IsTerminal(int fd);
  void Update(int done, int total);
  void Finish();

 private:
  std::ostream& Out;
  bool Enabled;
  bool Drawn = false;
  std::chrono::steady_clock::time_point Began;
};

}  // namespace quelvane

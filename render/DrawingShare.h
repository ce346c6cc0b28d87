// How many threads draw each frame of a batch run that writes its files on
// a thread of its own. The writer takes about as long for every frame, and
// it only ever waits for one frame ahead, so the drawing needs just enough
// threads to finish a frame within the writer's time: more would wait for
// the writer anyway, and take cores and memory bandwidth from it (on a busy
// machine, a frame also waits for the last of its threads to be given a
// core). Both times are measured as the run goes and averaged over the last
// few frames; until both are known the drawing keeps to one thread, which
// wakes no other and measures the drawing at its one-thread cost.
#pragma once

#include <algorithm>
#include <cmath>

namespace quelvane {

class TDrawingShare {
 public:
  // At most `most` threads.
  explicit TDrawingShare(int most) : Most(std::max(1, most)) {}

  int Threads() const {
    if (Work <= 0 || Write <= 0) return 1;
    // Drawing within three quarters of the writer's time leaves room for
    // the frame's hand-over and the threads' waking.
    const double wanted = std::ceil(Work / (Slack * Write));
    return static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(Most)));
  }
  // A frame's drawing work: the seconds all its bands took, added up.
  void Drew(double work) { Work = Average(Work, work); }
  // How long the writer took for one frame's file.
  void Wrote(double seconds) { Write = Average(Write, seconds); }

 private:
  static constexpr double Slack = 0.75;
  static double Average(double old, double now) { return old <= 0 ? now : 0.75 * old + 0.25 * now; }

  int Most;
  double Work = 0, Write = 0;
};

}  // namespace quelvane

/*
 * Redraws one terminal line from the average speed since the bar was made, and ends that line once
 * when the run is over.
 */
#include "tools/quelvane-render/ProgressBar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace quelvane {

TProgressBar::TProgressBar(std::ostream& out, bool enabled)
    : Out(out), Enabled(enabled), Began(std::chrono::steady_clock::now()) {}

bool TProgressBar::IsTerminal(int fd) { return isatty(fd) == 1; }

void TProgressBar::Update(int done, int total) {
  if (!Enabled || total <= 0) return;
  constexpr int Width = 30;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Began).count();
  const double fps = seconds > 0 ? done / seconds : 0;
  // With 30 of 120 frames done in 10 seconds, fps is 3 and 90 / 3 gives 30 seconds left.
  const int left = fps > 0 ? static_cast<int>((total - done) / fps + 0.5) : 0;
  const int filled = done * Width / total;
  char line[160];
  std::snprintf(line, sizeof line, "\r[%s%s] %d/%d frames  %.1f fps  %d:%02d left ",
                std::string(static_cast<std::size_t>(filled), '#').c_str(),
                std::string(static_cast<std::size_t>(Width - filled), '.').c_str(), done, total, fps, left / 60,
                left % 60);
  Out << line << std::flush;
  Drawn = true;
}

void TProgressBar::Finish() {
  // Clearing Drawn makes a second call, or one before any update, print nothing.
  if (Drawn) Out << '\n' << std::flush;
  Drawn = false;
}

}  // namespace quelvane

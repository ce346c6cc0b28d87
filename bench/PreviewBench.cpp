// The live preview's drawing as a drag feeds it: each drag step moves one
// point, makes the request the desktop program makes (the project's bytes,
// copies of the pictures) and waits for the picture, timed from the request
// to the picture ready to take. Then a burst of steps sent without waiting,
// to show how many frames they come to. Prints a Markdown table.
//
//   preview_bench [--threads N] [--steps N]
//
// N threads defaults to every core (as the program asks), steps to 200.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "BenchScenes.h"
#include "render/PreviewRenderer.h"
#include "render/SpanKernelVector.h"

namespace quelvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double Median, Ninetieth, Max;  // ms
};

Figures Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back()};
}

class Scene {
 public:
  Scene(std::int16_t w, std::int16_t h, int threads) : Mesh(GridMesh(7)) {
    Request.Start = std::shared_ptr<const TDib>(Source(w, h, 24, 1));
    Request.Final = std::shared_ptr<const TDib>(Source(w, h, 24, 2));
    Request.Run.Kind = MODE_MORPH;
    Request.Run.Threads = threads;
    Request.Run.From = Request.Run.To = 29;  // the Final view's frame
    Request.Width = w;
    Request.Height = h;
    Preview.Ready = [this] {
      std::lock_guard lock(Guard);
      ++Readies;
      Arrived.notify_all();
    };
  }

  // One drag step: point 20 moved at the last frame, the request sent.
  void Step(int s) {
    TCtrlPoint& p = Mesh->Point(20).At(29);
    p.X = static_cast<std::int16_t>(p.X + (s % 2 ? 37 : -31));
    p.Y = static_cast<std::int16_t>(p.Y + (s % 3 ? 23 : -41));
    Request.Project = Mesh->Serialize();
    Preview.Request(Request);
  }

  int Ready() {
    std::lock_guard lock(Guard);
    return Readies;
  }
  void WaitReady(int count) {
    std::unique_lock lock(Guard);
    Arrived.wait(lock, [&] { return Readies >= count; });
  }

  std::unique_ptr<TMorphMesh> Mesh;
  TPreviewRequest Request;
  TPreviewRenderer Preview;

 private:
  std::mutex Guard;
  std::condition_variable Arrived;
  int Readies = 0;
};

}  // namespace
}  // namespace quelvane::bench

int main(int argc, char** argv) {
  using namespace quelvane;
  using namespace quelvane::bench;
  InstallVectorSpanKernel();
  int threads = 0, steps = 200;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--threads")) threads = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--steps")) steps = std::max(10, std::atoi(argv[++i]));
  }
  std::printf(
      "| size | triangles | threads | request to picture: median | 90th | max | burst of %d steps: frames drawn |\n",
      steps);
  std::printf("|---|---|---|---|---|---|---|\n");
  for (auto [w, h] : {std::pair<std::int16_t, std::int16_t>{640, 480}, {1920, 1080}}) {
    for (int t : {1, threads}) {
      Scene scene(w, h, t);
      std::vector<double> ms;
      for (int s = 0; s < steps; ++s) {
        const int before = scene.Ready();
        const auto t0 = Clock::now();
        scene.Step(s);
        scene.WaitReady(before + 1);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
      const Figures f = Summary(ms);
      // A burst: every step sent at once, as a fast drag would while a frame is drawn.
      const int rendersBefore = scene.Preview.Renders();
      for (int s = 0; s < steps; ++s) scene.Step(s);
      scene.Preview.WaitIdle();
      const int burst = scene.Preview.Renders() - rendersBefore;
      std::printf("| %dx%d | %d | %s | %.2f ms | %.2f ms | %.2f ms | %d |\n", w, h, scene.Mesh->TriangleCount(),
                  t == 0 ? "all" : std::to_string(t).c_str(), f.Median, f.Ninetieth, f.Max, burst);
      std::fflush(stdout);
    }
  }
  return 0;
}

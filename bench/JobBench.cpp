// Whole jobs as quelvane-render runs them, timed in one process beside the
// floors they are measured against: a memcpy of a frame's bytes, and that
// memcpy plus writing the frame's Targa file, on one thread; and the
// parallel floor, every thread reading its share of Start and Final and
// writing its share of the frame, which is what all cores drawing can at
// best come to once the memory is the limit. Prints Markdown tables.
//
//   job_bench [--threads N] [--quick]
//   job_bench --write-job DIR
//
// --write-job writes a job to time quelvane-render on as a whole process:
// start.bmp and final.bmp (640 × 480, 24-bit) and grid.mrf, the same grid
// over 42 frames.
// N defaults to every core; --quick runs the 640 × 480 jobs only. The grid
// draws in the precise arithmetic (the default); a second table puts the
// two arithmetics side by side on the same jobs.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchScenes.h"
#include "image/BmpFile.h"
#include "render/BatchRenderer.h"
#include "render/SpanKernelVector.h"
#include "render/TargaFile.h"
#include "render/WorkerPool.h"

namespace quelvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor time of the whole process, every thread's.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Best of a few tries: the machine may be shared.
// cpu, when given, gets the processor time of the best try.
template <typename Fn>
double Best(int tries, Fn&& fn, double* cpu = nullptr) {
  double best = 1e30;
  for (int i = 0; i < tries; ++i) {
    const double c0 = CpuSeconds();
    const auto t0 = Clock::now();
    fn();
    const double wall = Seconds(t0);
    if (wall < best) {
      best = wall;
      if (cpu) *cpu = CpuSeconds() - c0;
    }
  }
  return best;
}

struct Floors {
  double Memcpy;       // seconds per frame
  double MemcpyWrite;  // seconds per frame
  double Parallel;     // seconds per frame, on every thread
};

// Each of `threads` workers reads its band of rows of two 24-bit pictures
// and writes the same band of a third, a byte from each (their sum, so the
// reads can't be left out): no drawing, just the memory traffic a frame
// drawn on all cores can't do without.
double ParallelFloor(std::int16_t w, std::int16_t h, int threads) {
  TDib24 start(w, h), final(w, h), frame(w, h);
  const std::size_t rowBytes = static_cast<std::size_t>(frame.RowBytes);
  TWorkerPool pool(threads);
  const int pieces = pool.Size();
  auto share = [&](int piece, int) {
    const int rowBegin = h * piece / pieces, rowEnd = h * (piece + 1) / pieces;
    const std::size_t first = rowBytes * static_cast<std::size_t>(rowBegin);
    const std::size_t end = rowBytes * static_cast<std::size_t>(rowEnd);
    const std::uint8_t* a = start.Bits;
    const std::uint8_t* b = final.Bits;
    std::uint8_t* out = frame.Bits;
    for (std::size_t i = first; i < end; ++i) out[i] = static_cast<std::uint8_t>(a[i] + b[i]);
  };
  const int frames = 20;
  return Best(7,
              [&] {
                for (int i = 0; i < frames; ++i) pool.Run(pieces, std::ref(share));
              }) /
         frames;
}

Floors MeasureFloors(std::int16_t w, std::int16_t h, const std::filesystem::path& dir, int threads) {
  TDib24 picture(w, h);
  const std::size_t bytes = static_cast<std::size_t>(picture.RowBytes) * h;
  std::vector<std::uint8_t> copy(bytes);
  Floors f{};
  f.Memcpy = Best(20,
                  [&] {
                    std::memcpy(copy.data(), picture.Bits, bytes);
                    std::memcpy(picture.Bits, copy.data(), bytes);
                  }) /
             2;
  f.MemcpyWrite = Best(7, [&] {
    std::memcpy(copy.data(), picture.Bits, bytes);
    TTargaFile().Write((dir / "floor.tga").string(), picture);
  });
  f.Parallel = ParallelFloor(w, h, threads);
  return f;
}

struct Config {
  std::int16_t W, H;
  int Bits;
  bool Background;
  std::int16_t Kind;
  TArithmetic Arithmetic = TArithmetic::Precise;
};

double RunJob(const Config& c, int threads, bool files, int frames, const TDib& start, const TDib& final,
              const TDib& background, TMorphMesh& mesh, const std::filesystem::path& dir, double& cpu, int& drawing) {
  TRunRequest request = MakeRunRequest(&start, &final, c.Background ? &background : nullptr, mesh, 0,
                                       static_cast<std::int16_t>(frames - 1), c.Kind);
  request.Arithmetic = c.Arithmetic;
  request.Threads = threads;
  request.Output.Dir = dir.string();
  request.Output.Files = files;
  const double wall = Best(
      5,
      [&] {
        TDib24 result(c.W, c.H);
        const TBatchResult r = RenderFrames(request, result);
        drawing = r.DrawingThreads;
        if (!r.Started || r.FramesFailed) std::fprintf(stderr, "job_bench: the job failed\n");
      },
      &cpu);
  cpu /= frames;
  return wall / frames;
}

}  // namespace
}  // namespace quelvane::bench

int main(int argc, char** argv) {
  using namespace quelvane;
  using namespace quelvane::bench;
  InstallVectorSpanKernel();
  int cores = RunThreads(0);
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      cores = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--write-job") == 0 && i + 1 < argc) {
      const std::filesystem::path out = argv[++i];
      std::filesystem::create_directories(out);
      auto start = Source(640, 480, 24, 1), final = Source(640, 480, 24, 2);
      const bool ok = TBmpFile().Write((out / "start.bmp").string(), *start) &&
                      TBmpFile().Write((out / "final.bmp").string(), *final) &&
                      GridMesh(7, 42)->Save((out / "grid.mrf").string());
      if (!ok) std::fprintf(stderr, "job_bench: can't write the job into %s\n", out.string().c_str());
      return ok ? 0 : 1;
    } else {
      std::fprintf(stderr, "usage: job_bench [--threads N] [--quick] | --write-job DIR\n");
      return 2;
    }
  }
  const auto dir = std::filesystem::temp_directory_path() / ("job_bench." + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto mesh = GridMesh(7);  // 98 triangles

  std::printf("%d triangles, %d threads for \"all\"; per frame, best of 5 jobs\n\n", mesh->TriangleCount(), cores);
  std::printf(
      "| size | source | background | kind | files | threads (drawing) | frames/s | Mpixel/s per drawing thread "
      "| × memcpy | × (memcpy + write) | speed ÷ parallel floor | scaling | CPU ms per frame |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  const std::pair<std::int16_t, std::int16_t> sizes[] = {{640, 480}, {1920, 1080}};
  for (auto [w, h] : sizes) {
    if (quick && w > 640) continue;
    const Floors floors = MeasureFloors(w, h, dir, cores);
    const int frames = w > 640 ? 10 : 30;
    for (int bits : {24, 8}) {
      auto start = Source(w, h, bits, 1), final = Source(w, h, bits, 2), background = Source(w, h, bits, 3);
      for (bool bg : {false, true})
        for (std::int16_t kind : {MODE_MORPH, MODE_WARP})
          for (bool files : {false, true}) {
            const Config c{w, h, bits, bg, kind};
            double one = 0;
            for (int threads : {1, cores}) {
              double cpu = 0;
              int drawing = 0;
              const double s = RunJob(c, threads, files, frames, *start, *final, *background, *mesh, dir, cpu, drawing);
              if (threads == 1) one = s;
              std::printf(
                  "| %dx%d | %d-bit | %s | %s | %s | %d (%d) | %.1f | %.1f | %.2f | %.2f | %.2f | %s | %.2f |\n", w, h,
                  bits, bg ? "yes" : "no", kind == MODE_MORPH ? "morph" : "warp", files ? "written" : "none", threads,
                  drawing, 1 / s, w * h / s / 1e6 / drawing, s / floors.Memcpy, s / floors.MemcpyWrite,
                  floors.Parallel / s, threads == 1 ? "" : (std::to_string(one / s).substr(0, 4)).c_str(), cpu * 1e3);
              std::fflush(stdout);
              if (cores == 1) break;
            }
          }
    }
    std::printf(
        "| %dx%d | floors | | | | | memcpy %.3f ms | | | memcpy + write %.3f ms | parallel, %d threads: %.3f ms "
        "(%.1f frames/s) | | |\n",
        w, h, floors.Memcpy * 1e3, floors.MemcpyWrite * 1e3, cores, floors.Parallel * 1e3, 1 / floors.Parallel);
  }
  // The two arithmetics on the same jobs, measured in turns so that the
  // shared machine's drift falls on both alike (the grid above is precise).
  {
    const std::int16_t w = quick ? 640 : 1920, h = quick ? 480 : 1080;
    const int frames = quick ? 30 : 10;
    auto start = Source(w, h, 24, 1), final = Source(w, h, 24, 2);
    std::printf(
        "\n| size | kind | files | threads (drawing) | precise frames/s | original frames/s | precise × original "
        "| precise CPU ms per frame | original CPU ms per frame |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (std::int16_t kind : {MODE_MORPH, MODE_WARP})
      for (bool files : {false, true})
        for (int threads : {1, cores}) {
          double best[2] = {1e30, 1e30}, leastCpu[2] = {1e30, 1e30};
          int drawing = 0;
          for (int round = 0; round < 5; ++round)
            for (int a = 0; a < 2; ++a) {
              const Config c{w, h, 24, false, kind, a == 0 ? TArithmetic::Precise : TArithmetic::Original};
              double cpu = 0;
              best[a] = std::min(best[a],
                                 RunJob(c, threads, files, frames, *start, *final, *start, *mesh, dir, cpu, drawing));
              leastCpu[a] = std::min(leastCpu[a], cpu);
            }
          std::printf("| %dx%d | %s | %s | %d (%d) | %.1f | %.1f | %.2f | %.2f | %.2f |\n", w, h,
                      kind == MODE_MORPH ? "morph" : "warp", files ? "written" : "none", threads, drawing, 1 / best[0],
                      1 / best[1], best[1] / best[0], leastCpu[0] * 1e3, leastCpu[1] * 1e3);
          std::fflush(stdout);
          if (cores == 1) break;
        }
  }
  // The kernel on each instruction set this processor has (SCALAR: the
  // plain kernel), one thread, drawing only, in each arithmetic.
  if (!quick) {
    const Config c{1920, 1080, 24, false, MODE_MORPH};
    auto start = Source(c.W, c.H, 24, 1), final = Source(c.W, c.H, 24, 2);
    std::printf(
        "\n| 1920x1080, 24-bit, morph, no background, no files, 1 thread | precise frames/s | ns per pixel "
        "| original frames/s | ns per pixel |\n");
    std::printf("|---|---|---|---|---|\n");
    for (std::int64_t target : SpanKernelTargets()) {
      UseSpanKernelTarget(target);
      double s[2];
      for (int a = 0; a < 2; ++a) {
        Config ca = c;
        ca.Arithmetic = a == 0 ? TArithmetic::Precise : TArithmetic::Original;
        double cpu = 0;
        int drawing = 0;
        s[a] = RunJob(ca, 1, false, 10, *start, *final, *start, *mesh, dir, cpu, drawing);
      }
      std::printf("| %s | %.1f | %.2f | %.1f | %.2f |\n", SpanKernelTargetName(target).c_str(), 1 / s[0],
                  s[0] / (c.W * c.H) * 1e9, 1 / s[1], s[1] / (c.W * c.H) * 1e9);
    }
    UseSpanKernelTarget(0);
  }
  std::filesystem::remove_all(dir);
  return 0;
}

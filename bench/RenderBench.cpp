// Pixels per second of RenderTriangle and of whole frames, against a memcpy
// of the same number of output bytes as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "BenchScenes.h"
#include "image/Dib.h"
#include "project/MorphMesh.h"
#include "render/BatchRenderer.h"
#include "render/MorphRenderer.h"
#include "render/SpanKernelVector.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane {
namespace {

using test::MeshBuilder;

// The sources stay 320 × 240 whatever the output size, and the fixed seed gives Start and Final
// the same bytes.
std::unique_ptr<TDib> Source(int bits) { return bench::Source(320, 240, bits, 1); }

// About 200 triangles covering the picture: a jittered grid, moving between frames.
std::unique_ptr<TMorphMesh> GridMesh() {
  MeshBuilder b(30);
  b.Grid(11, 11, 300, 1);  // 10 × 10 cells, two triangles each
  return std::move(b.Mesh);
}

// Arguments are output width, output height and source depth. Begin runs before the timed loop, so
// the figure covers only the drawing of the triangles, on one thread.
void Frame(benchmark::State& state) {
  const auto w = static_cast<std::int16_t>(state.range(0));
  const auto h = static_cast<std::int16_t>(state.range(1));
  const int bits = static_cast<int>(state.range(2));
  auto start = Source(bits), final = Source(bits);
  auto mesh = GridMesh();
  TDib24 result(w, h);
  TMorphRenderer r;
  r.Begin(*start, *final, result, *mesh, MODE_MORPH);
  for (auto _ : state) {
    for (int t = 0; t < mesh->TriangleCount(); ++t) r.RenderTriangle(15, mesh->Triangle(t));
    benchmark::DoNotOptimize(result.Bits);
  }
  state.SetItemsProcessed(state.iterations() * w * h);
  state.SetLabel("pixels/s, " + std::to_string(mesh->TriangleCount()) + " triangles, " + std::to_string(bits) +
                 "-bit sources");
}
BENCHMARK(Frame)->Args({320, 200, 24})->Args({320, 200, 8})->Args({1280, 720, 24})->Args({1280, 720, 8});

// One large triangle over three corners of the picture, so work per pixel outweighs work per
// triangle.
void OneTriangle(benchmark::State& state) {
  auto start = Source(24), final = Source(24);
  MeshBuilder b(3);
  b.Triangle(b.Point(0, 0), b.Point(MeshBuilder::Edge, 0), b.Point(0, MeshBuilder::Edge));
  const std::unique_ptr<TMorphMesh> mesh = std::move(b.Mesh);
  TDib24 result(1280, 720);
  TMorphRenderer r;
  r.Begin(*start, *final, result, *mesh, MODE_MORPH);
  for (auto _ : state) {
    r.RenderTriangle(1, mesh->Triangle(0));
    benchmark::DoNotOptimize(result.Bits);
  }
  // The triangle covers half the picture: 1280 × 720 / 2 = 460,800 pixels an iteration.
  state.SetItemsProcessed(state.iterations() * 1280 * 720 / 2);
}
BENCHMARK(OneTriangle);

// Every worker walks the whole mesh but draws only its own band of rows, with its own renderer,
// into the one shared result. Starting and joining the threads is inside the timed loop and counts
// towards the figure.
void BandedFrame(benchmark::State& state) {
  auto start = Source(24), final = Source(24);
  auto mesh = GridMesh();
  TDib24 result(1280, 720);
  const int threads = static_cast<int>(state.range(0));
  std::vector<TMorphRenderer> rs(static_cast<std::size_t>(threads));
  for (auto& r : rs) r.Begin(*start, *final, result, *mesh, MODE_MORPH);
  for (auto _ : state) {
    std::vector<std::thread> workers;
    for (int b = 0; b < threads; ++b)
      workers.emplace_back([&, b] {
        // Each band ends at the row where the next begins: 4 threads get 0–180, 180–360, 360–540
        // and 540–720. The worker number b is captured by value because the loop changes it while
        // the threads run.
        for (int t = 0; t < mesh->TriangleCount(); ++t)
          rs[b].RenderTriangle(15, mesh->Triangle(t), 720 * b / threads, 720 * (b + 1) / threads);
      });
    for (auto& w : workers) w.join();
  }
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
// Wall time is needed here: the calling thread mostly waits in join, so its own processor time
// would leave out the drawing.
BENCHMARK(BandedFrame)->Arg(1)->Arg(4)->UseRealTime();

// The floor: copying the output bytes of a frame.
void MemcpyFloor(benchmark::State& state) {
  // Three bytes a pixel, as in the 24-bit result: 320 × 200 comes to 192,000 bytes.
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * state.range(1) * 3;
  std::vector<std::uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
  }
  // Counted in pixels, not bytes, so the rate compares directly with the drawing benchmarks.
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(MemcpyFloor)->Args({320, 200})->Args({1280, 720});

}  // namespace
}  // namespace quelvane

int main(int argc, char** argv) {
  quelvane::InstallVectorSpanKernel();
  benchmark::Initialize(&argc, argv);
  // Initialize takes out the flags it knows; anything left over, such as a misspelt flag, ends the
  // program before a benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

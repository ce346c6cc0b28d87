// Pixels per second of RenderTriangle and of whole frames, against a memcpy
// of the same number of output bytes as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "bench/BenchScenes.h"
#include "image/Dib.h"
#include "project/MorphMesh.h"
#include "render/BatchRenderer.h"
#include "render/MorphRenderer.h"

namespace quelvane {
namespace {

std::unique_ptr<TDib> Source(int bits) { return bench::Source(320, 240, bits, 1); }

// About 200 triangles covering the picture: a jittered grid, moving between frames.
std::unique_ptr<TMorphMesh> GridMesh() { return bench::GridMesh(10); }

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

void OneTriangle(benchmark::State& state) {
  auto start = Source(24), final = Source(24);
  auto mesh = TMorphMesh::Create(nullptr, 3);
  for (auto [x, y] : {std::pair{0, 0}, {16383, 0}, {0, 16383}}) {
    const int slot = mesh->PointCount();
    mesh->AddOrPick(0, TRect16{-32000, static_cast<std::int16_t>(-32000 + 3 * slot), -31999,
                               static_cast<std::int16_t>(-31999 + 3 * slot)});
    for (std::int16_t f = 0; f < 3; ++f) {
      mesh->Point(slot).At(f).X = static_cast<std::int16_t>(x);
      mesh->Point(slot).At(f).Y = static_cast<std::int16_t>(y);
    }
  }
  mesh->MakeTriangle(&mesh->Point(0), &mesh->Point(1), &mesh->Point(2));
  TDib24 result(1280, 720);
  TMorphRenderer r;
  r.Begin(*start, *final, result, *mesh, MODE_MORPH);
  for (auto _ : state) {
    r.RenderTriangle(1, mesh->Triangle(0));
    benchmark::DoNotOptimize(result.Bits);
  }
  state.SetItemsProcessed(state.iterations() * 1280 * 720 / 2);
}
BENCHMARK(OneTriangle);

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
        for (int t = 0; t < mesh->TriangleCount(); ++t)
          rs[b].RenderTriangle(15, mesh->Triangle(t), 720 * b / threads, 720 * (b + 1) / threads);
      });
    for (auto& w : workers) w.join();
  }
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BandedFrame)->Arg(1)->Arg(4)->UseRealTime();

// The floor: copying the output bytes of a frame.
void MemcpyFloor(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * state.range(1) * 3;
  std::vector<std::uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(MemcpyFloor)->Args({320, 200})->Args({1280, 720});

}  // namespace
}  // namespace quelvane

BENCHMARK_MAIN();

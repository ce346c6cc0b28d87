// Pictures and meshes for the benchmarks: sources of a given size and depth
// and a jittered grid of triangles that moves from frame to frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <random>

#include "image/Dib.h"
#include "project/MorphMesh.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane::bench {

// A 24-bit or 8-bit picture filled with a busy pattern.
inline std::unique_ptr<TDib> Source(std::int16_t w, std::int16_t h, int bits, unsigned seed) {
  std::mt19937 rng(seed);
  if (bits == 24) {
    auto dib = std::make_unique<TDib24>(w, h);
    for (std::int16_t y = 0; y < h; ++y) {
      std::uint8_t* row = dib->Row(y);
      for (int x = 0; x < 3 * w; ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 3 + (rng() & 15));
    }
    return dib;
  }
  TDibBlock block = AllocDib(w, h, 8);
  auto* header = new (block.Data.get()) TBitmapInfoHeader{40, w, h, 1, 8, 0, 0, 0, 0, 0, 0};
  auto* table = reinterpret_cast<std::uint8_t*>(header) + 40;
  for (int i = 0; i < 256 * 4; ++i) table[i] = static_cast<std::uint8_t>(i * 37 + seed);
  auto dib = std::make_unique<TDib>(std::move(block));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dib->Row(y)[x] = static_cast<std::uint8_t>((x ^ y) + (rng() & 7));
  return dib;
}

// cells × cells squares of two triangles each over the whole picture, the
// inner points jittered differently in every frame.
inline std::unique_ptr<TMorphMesh> GridMesh(int cells, std::int16_t frames = 30) {
  test::MeshBuilder b(frames);
  b.Grid(cells + 1, cells + 1, MESH_UNIT / cells / 4, 1);
  return std::move(b.Mesh);
}

}  // namespace quelvane::bench

// Pictures and meshes for renderer tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "project/MorphMesh.h"
#include "render/MorphRenderer.h"

namespace quelvane::test {

// A picture whose every pixel has one colour.
inline std::unique_ptr<TDib24> Solid(std::int16_t w, std::int16_t h, TRgb c) {
  auto dib = std::make_unique<TDib24>(w, h);
  for (std::int16_t y = 0; y < h; ++y)
    for (std::int16_t x = 0; x < w; ++x) dib->WritePixel(x, y, c);
  dib->BitsChanged = 0;
  return dib;
}

// A picture whose pixel (x, y) is (x, y, seed) in blue, green, red, stored rows.
inline std::unique_ptr<TDib24> Gradient(std::int16_t w, std::int16_t h, std::uint8_t seed = 0) {
  auto dib = std::make_unique<TDib24>(w, h);
  for (std::int16_t y = 0; y < h; ++y)
    for (std::int16_t x = 0; x < w; ++x)
      dib->WritePixel(x, y, TRgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), seed});
  dib->BitsChanged = 0;
  return dib;
}

// A 24-bit picture that draws through the virtual accessors and counts the reads.
class CountingDib : public TDib24 {
 public:
  using TDib24::TDib24;
  TRgb ReadPixel(std::int16_t x, std::int16_t y) const override {
    ++Reads;
    return TDib24::ReadPixel(x, y);
  }
  mutable long Reads = 0;
};

class MeshBuilder {
 public:
  explicit MeshBuilder(std::int16_t frames) : Mesh(TMorphMesh::Create(nullptr, frames)) {}
  // A point with the same position in every frame.
  TCtrlPoint& Point(std::int16_t x, std::int16_t y) {
    const int slot = Mesh->PointCount();
    // Far from every other point, then moved where it belongs.
    Mesh->AddOrPick(0, TRect16{-32000, static_cast<std::int16_t>(-32000 + 3 * slot),
                               -31999, static_cast<std::int16_t>(-31999 + 3 * slot)});
    TCtrlPoint& p = Mesh->Point(slot);
    for (std::int16_t f = 0; f < Mesh->FrameCount(); ++f) Set(p, f, x, y);
    return p;
  }
  static void Set(TCtrlPoint& p, std::int16_t f, std::int16_t x, std::int16_t y) {
    p.At(f).X = x;
    p.At(f).Y = y;
  }
  void Triangle(TCtrlPoint& a, TCtrlPoint& b, TCtrlPoint& c) { Mesh->MakeTriangle(&a, &b, &c); }
  // The whole picture as two triangles sharing the diagonal from the top
  // right to the bottom left: (A, B, C) above it, (B, D, C) below.
  void WholePicture() {
    TCtrlPoint& a = Point(0, 0);
    TCtrlPoint& b = Point(16383, 0);
    TCtrlPoint& c = Point(0, 16383);
    TCtrlPoint& d = Point(16383, 16383);
    Triangle(a, b, c);
    Triangle(b, d, c);
  }
  // Random points over (and a little past) the picture, moving between frames,
  // with overlapping triangles.
  void Random(int points, int triangles, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(-2000, 18000);
    std::vector<TCtrlPoint*> ps;
    for (int i = 0; i < points; ++i) {
      TCtrlPoint& p = Point(0, 0);
      for (std::int16_t f = 0; f < Mesh->FrameCount(); ++f)
        Set(p, f, static_cast<std::int16_t>(coord(rng)), static_cast<std::int16_t>(coord(rng)));
      ps.push_back(&p);
    }
    std::uniform_int_distribution<int> pick(0, points - 1);
    while (Mesh->TriangleCount() < triangles) {
      const int a = pick(rng), b = pick(rng), c = pick(rng);
      if (a != b && b != c && a != c) Triangle(*ps[a], *ps[b], *ps[c]);
    }
  }
  std::unique_ptr<TMorphMesh> Mesh;
};

}  // namespace quelvane::test

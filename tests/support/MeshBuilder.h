// Meshes for tests and benchmarks, built point by point: no mouse, no hit
// rectangles, every point exactly where it is asked for.
#pragma once

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Units.h"
#include "project/MorphMesh.h"

namespace quelvane::test {

class MeshBuilder {
 public:
  // The last position inside the picture, at its right or bottom edge.
  static constexpr std::int16_t Edge = MESH_UNIT - 1;

  explicit MeshBuilder(std::int16_t frames, TMeshOwner* owner = nullptr) : Mesh(TMorphMesh::Create(owner, frames)) {
    if (!Mesh) throw std::invalid_argument("no project of " + std::to_string(frames) + " frames");
  }

  // A new point with the same position in every frame; it becomes the selected point.
  TCtrlPoint& Point(std::int16_t x, std::int16_t y) {
    TCtrlPoint* p = Mesh->AddPoint(x, y);
    if (!p) throw std::length_error("the project holds no more points");
    return *p;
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
    TCtrlPoint& b = Point(Edge, 0);
    TCtrlPoint& c = Point(0, Edge);
    TCtrlPoint& d = Point(Edge, Edge);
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

  // cols × rows points from edge to edge, row by row; every point not on the
  // border moves by up to ±jitter in each frame. Each cell (A B over C D)
  // gets the triangles (A, B, C) and (B, D, C).
  void Grid(int cols, int rows, int jitter, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> shift(-jitter, jitter);
    const int first = Mesh->PointCount();
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i) {
        TCtrlPoint& p = Point(0, 0);
        const bool inside = i > 0 && j > 0 && i < cols - 1 && j < rows - 1;
        for (std::int16_t f = 0; f < Mesh->FrameCount(); ++f) {
          const int x = std::min<int>(Edge, i * MESH_UNIT / (cols - 1)) + (inside ? shift(rng) : 0);
          const int y = std::min<int>(Edge, j * MESH_UNIT / (rows - 1)) + (inside ? shift(rng) : 0);
          Set(p, f, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        }
      }
    auto at = [&](int i, int j) -> TCtrlPoint& { return Mesh->Point(first + j * cols + i); };
    for (int j = 0; j + 1 < rows; ++j)
      for (int i = 0; i + 1 < cols; ++i) {
        Triangle(at(i, j), at(i + 1, j), at(i, j + 1));
        Triangle(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
  }

  std::unique_ptr<TMorphMesh> Mesh;
};

}  // namespace quelvane::test

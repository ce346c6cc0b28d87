// Triangulate over point sets that trouble Delaunay libraries: the triangles
// must follow the project's rules, cover the points' convex hull exactly
// once and keep their turning order in every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <vector>

#include "automesh/AutoMesh.h"
#include "project/MeshCheck.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane {
namespace {

using test::MeshBuilder;
using TXY = std::array<std::int64_t, 2>;

std::int64_t Cross(const TXY& o, const TXY& a, const TXY& b) {
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// The convex hull, counter-clockwise in the sense Cross > 0, without
// collinear points (Andrew's monotone chain).
std::vector<TXY> Hull(std::vector<TXY> p) {
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  std::vector<TXY> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  return h;
}

// Whether two triangles, both with Cross > 0, share no inner point: some edge
// of one has all of the other on its outer side or on it.
bool Apart(const std::array<TXY, 3>& s, const std::array<TXY, 3>& t) {
  auto separates = [](const std::array<TXY, 3>& a, const std::array<TXY, 3>& b) {
    for (int e = 0; e < 3; ++e) {
      bool all = true;
      for (const TXY& v : b) all = all && Cross(a[e], a[(e + 1) % 3], v) <= 0;
      if (all) return true;
    }
    return false;
  };
  return separates(s, t) || separates(t, s);
}

// Twice each point's mean position between the first and the last frame.
std::vector<TXY> Means(const TMorphMesh& mesh) {
  const std::int16_t last = static_cast<std::int16_t>(mesh.FrameCount() - 1);
  std::vector<TXY> m;
  for (int i = 0; i < mesh.PointCount(); ++i)
    m.push_back({std::int64_t{mesh.Point(i).At(0).X} + mesh.Point(i).At(last).X,
                 std::int64_t{mesh.Point(i).At(0).Y} + mesh.Point(i).At(last).Y});
  return m;
}

// Every property a made triangulation must have.
void ExpectSoundTriangulation(const TMorphMesh& mesh, const char* name) {
  SCOPED_TRACE(name);
  // The project's rules, as its own file reader checks them.
  auto copy = TMorphMesh::Create(nullptr, mesh.FrameCount());
  std::string why;
  TMemorySource bytes(mesh.Serialize());
  ASSERT_TRUE(copy->Load(bytes, &why)) << why;
  EXPECT_TRUE(FindTurnovers(mesh).empty()) << TurnoversText(FindTurnovers(mesh));

  const std::vector<TXY> means = Means(mesh);
  std::vector<std::array<TXY, 3>> tris;
  std::int64_t area = 0;
  for (int t = 0; t < mesh.TriangleCount(); ++t) {
    const TTriangle& tri = mesh.Triangle(t);
    std::array<TXY, 3> c = {means[mesh.SlotOf(tri.A)], means[mesh.SlotOf(tri.B)], means[mesh.SlotOf(tri.C)]};
    ASSERT_GT(Cross(c[0], c[1], c[2]), 0) << "triangle " << t << " is flat or turned at the mean";
    area += Cross(c[0], c[1], c[2]);
    tris.push_back(c);
  }
  for (std::size_t i = 0; i < tris.size(); ++i)
    for (std::size_t j = i + 1; j < tris.size(); ++j) ASSERT_TRUE(Apart(tris[i], tris[j])) << i << " overlaps " << j;
  const std::vector<TXY> hull = Hull(means);
  std::int64_t hullArea = 0;
  for (std::size_t i = 1; i + 1 < hull.size(); ++i) hullArea += Cross(hull[0], hull[i], hull[i + 1]);
  // Disjoint triangles inside the hull whose areas add up to the hull's leave no hole.
  EXPECT_EQ(area, hullArea);
  // And every point is a corner unless it repeats another's mean position.
  std::vector<TXY> corners;
  for (const auto& t : tris) corners.insert(corners.end(), t.begin(), t.end());
  for (const TXY& p : means) EXPECT_NE(std::find(corners.begin(), corners.end(), p), corners.end());
}

struct TPointSet {
  const char* Name;
  std::function<void(MeshBuilder&)> Make;
};

void AddRandom(MeshBuilder& b, int count, unsigned seed, int move) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> coord(0, 16383), shift(-move, move);
  const std::int16_t last = static_cast<std::int16_t>(b.Mesh->FrameCount() - 1);
  for (int i = 0; i < count; ++i) {
    TCtrlPoint& p = b.Point(static_cast<std::int16_t>(coord(rng)), static_cast<std::int16_t>(coord(rng)));
    MeshBuilder::Set(p, last, static_cast<std::int16_t>(std::clamp(p.At(0).X + shift(rng), 0, 16383)),
                     static_cast<std::int16_t>(std::clamp(p.At(0).Y + shift(rng), 0, 16383)));
    b.Mesh->InterpolatePoint(b.Mesh->PointCount() - 1, 0, last);
  }
}

TEST(TriangulateTest, CoversTheHullOfEachPointSetExactlyOnce) {
  const TPointSet sets[] = {
      {"square grid: collinear rows and four cocircular points in every cell",
       [](MeshBuilder& b) {
         for (int j = 0; j < 6; ++j)
           for (int i = 0; i < 6; ++i)
             b.Point(static_cast<std::int16_t>(2000 * i), static_cast<std::int16_t>(2000 * j));
       }},
      {"points on one circle and its centre",
       [](MeshBuilder& b) {
         b.Point(8000, 8000);
         const int xy[][2] = {{13000, 8000}, {11000, 12000}, {5000, 12000}, {3000, 8000},
                              {5000, 4000},  {11000, 4000},  {8000, 3000},  {8000, 13000}};
         for (const auto& p : xy) b.Point(static_cast<std::int16_t>(p[0]), static_cast<std::int16_t>(p[1]));
       }},
      {"random points", [](MeshBuilder& b) { AddRandom(b, 60, 7, 0); }},
      {"three points", [](MeshBuilder& b) { b.Point(100, 100), b.Point(9000, 300), b.Point(4000, 12000); }},
      {"duplicates",
       [](MeshBuilder& b) {
         for (int k = 0; k < 2; ++k) {
           b.Point(0, 0), b.Point(10000, 0), b.Point(0, 10000), b.Point(10000, 10000), b.Point(5000, 5000);
         }
       }},
      {"250 points", [](MeshBuilder& b) { AddRandom(b, 250, 11, 0); }},
      {"border points and a still point in the middle",
       [](MeshBuilder& b) {
         for (std::int16_t x : {0, 8192, 16384})
           for (std::int16_t y : {0, 8192, 16384}) b.Point(x, y);
       }},
  };
  for (const TPointSet& s : sets) {
    MeshBuilder b(5);
    s.Make(b);
    const TAutoMeshResult r = Triangulate(*b.Mesh);
    ASSERT_TRUE(r.Done) << s.Name << ": " << r.Message;
    EXPECT_EQ(r.Dropped, 0) << s.Name;
    EXPECT_EQ(r.Triangles, b.Mesh->TriangleCount());
    ExpectSoundTriangulation(*b.Mesh, s.Name);
  }
}

TEST(TriangulateTest, KeepsNoTriangleThatTurnsOverAmongMovingPoints) {
  for (unsigned seed : {1u, 2u, 3u}) {
    MeshBuilder b(7);
    AddRandom(b, 80, seed, 1500);
    const TAutoMeshResult r = Triangulate(*b.Mesh);
    ASSERT_TRUE(r.Done) << r.Message;
    EXPECT_GT(r.Dropped, 0) << "seed " << seed << " moves too little to test anything";
    EXPECT_EQ(b.Mesh->TriangleCount(), r.Triangles);
    EXPECT_TRUE(FindTurnovers(*b.Mesh).empty()) << TurnoversText(FindTurnovers(*b.Mesh));
    auto copy = TMorphMesh::Create(nullptr, 7);
    TMemorySource bytes(b.Mesh->Serialize());
    std::string why;
    EXPECT_TRUE(copy->Load(bytes, &why)) << why;
  }
}

TEST(TriangulateTest, SaysWhyThereAreNoTriangles) {
  const TPointSet sets[] = {
      {"no points", [](MeshBuilder&) {}},
      {"two points", [](MeshBuilder& b) { b.Point(0, 0), b.Point(500, 500); }},
      {"three points on one line", [](MeshBuilder& b) { b.Point(0, 0), b.Point(500, 500), b.Point(1000, 1000); }},
      {"one point four times", [](MeshBuilder& b) { b.Point(7, 7), b.Point(7, 7), b.Point(7, 7), b.Point(7, 7); }},
  };
  for (const TPointSet& s : sets) {
    MeshBuilder b(3);
    s.Make(b);
    const std::string before = b.Mesh->Serialize();
    const TAutoMeshResult r = Triangulate(*b.Mesh);
    EXPECT_FALSE(r.Done) << s.Name;
    EXPECT_EQ(r.Message, "Triangulate needs three points that do not lie on one line") << s.Name;
    EXPECT_EQ(b.Mesh->Serialize(), before) << s.Name;
  }
}

TEST(TriangulateTest, LeavesOutTrianglesThatTurnOverInSomeFrameAndReplacesTheOldOnes) {
  // A square's corners with a middle point that crosses the right edge in
  // frame 2 only: at the mean it lies inside, so the triangle on that edge
  // turns over in frame 2.
  MeshBuilder b(5);
  TCtrlPoint& a = b.Point(0, 0);
  TCtrlPoint& c = b.Point(10000, 0);
  TCtrlPoint& d = b.Point(10000, 10000);
  b.Point(0, 10000);
  TCtrlPoint& m = b.Point(5000, 5000);
  MeshBuilder::Set(m, 2, 12000, 5000);
  b.Triangle(a, c, d);  // replaced
  const TAutoMeshResult r = Triangulate(*b.Mesh);
  ASSERT_TRUE(r.Done) << r.Message;
  EXPECT_EQ(r.Triangles, 3);
  EXPECT_EQ(r.Dropped, 1);
  EXPECT_EQ(r.Message, "Triangulate made 3 triangles and left out 1 triangle that would turn over in some frame");
  EXPECT_TRUE(FindTurnovers(*b.Mesh).empty());
  for (int t = 0; t < b.Mesh->TriangleCount(); ++t) EXPECT_TRUE(b.Mesh->Triangle(t).Uses(&m));
}

}  // namespace
}  // namespace quelvane

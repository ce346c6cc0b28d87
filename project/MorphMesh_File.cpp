// The project file: "MRF", then little-endian 16-bit numbers: N, P, the
// positions of every point in every frame (x then y), T, and the three point
// indices of every triangle.
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "platform/SafeFile.h"
#include "project/MorphMesh.h"

namespace quelvane {
namespace {

constexpr char Magic[3] = {'M', 'R', 'F'};
constexpr std::size_t MaxFileSize =
    9 + 4 * std::size_t{TMorphMesh::MaxFrames} * TMorphMesh::MaxPoints + 6 * std::size_t{TMorphMesh::MaxTriangles};

void Put16(std::string& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

class TReader {
 public:
  explicit TReader(const std::string& bytes) : Bytes(bytes) {}
  bool Get16(std::int16_t& v) {
    if (Bytes.size() - Pos < 2) return false;
    const auto lo = static_cast<unsigned char>(Bytes[Pos]);
    const auto hi = static_cast<unsigned char>(Bytes[Pos + 1]);
    v = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    Pos += 2;
    return true;
  }
  void Skip(std::size_t n) { Pos += n; }
  std::size_t Remaining() const { return Bytes.size() - Pos; }

 private:
  const std::string& Bytes;
  std::size_t Pos = 0;
};

}  // namespace

std::string TMorphMesh::Serialize() const {
  std::string out(Magic, sizeof Magic);
  Put16(out, Frames);
  Put16(out, PointCount_);
  for (int i = 0; i < PointCount_; ++i) {
    for (std::int16_t f = 0; f < Frames; ++f) {
      Put16(out, Points[i]->At(f).X);
      Put16(out, Points[i]->At(f).Y);
    }
  }
  Put16(out, TriangleCount_);
  for (int t = 0; t < TriangleCount_; ++t)
    for (int v = 0; v < 3; ++v) Put16(out, static_cast<std::int16_t>(SlotOf(Triangles[t].Vertex(v))));
  return out;
}

bool TMorphMesh::Save(const std::string& path) const {
  const std::string bytes = Serialize();
  TSafeFile file(path, TDurability::Synced);
  if (!file.Open()) return false;
  if (!file.Write(bytes.data(), bytes.size())) return false;
  return file.Commit();
}

bool TMorphMesh::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes(MaxFileSize + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return false;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > MaxFileSize) return false;
  if (bytes.size() < 3 || !std::equal(Magic, Magic + 3, bytes.begin())) return false;

  TReader r(bytes);
  r.Skip(3);
  std::int16_t n = 0, p = 0, t = 0;
  if (!r.Get16(n) || !r.Get16(p)) return false;
  if (n < 1 || n > MaxFrames || p < 0 || p > MaxPoints) return false;
  const std::size_t positions = 4 * std::size_t(n) * std::size_t(p);
  if (r.Remaining() < positions + 2) return false;

  auto store = NewStoreFor(n);
  if (!store) return false;
  for (int i = 0; i < p; ++i) {
    TCtrlPoint* head = &store[static_cast<std::size_t>(i) * (n + 1)];
    for (std::int16_t f = 0; f < n; ++f) {
      r.Get16(head->At(f).X);
      r.Get16(head->At(f).Y);
    }
  }
  r.Get16(t);
  if (t < 0 || t > MaxTriangles || r.Remaining() != 6 * std::size_t(t)) return false;
  std::vector<std::array<std::int16_t, 3>> indices(static_cast<std::size_t>(t));
  for (auto& tri : indices) {
    for (auto& v : tri) {
      r.Get16(v);
      if (v < 0 || v >= p) return false;
    }
    if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) return false;
  }
  std::vector<std::array<std::int16_t, 3>> sets = indices;
  for (auto& s : sets) std::sort(s.begin(), s.end());
  std::sort(sets.begin(), sets.end());
  if (std::adjacent_find(sets.begin(), sets.end()) != sets.end()) return false;

  // The whole file is good: replace the project.
  Frames = n;
  Store = std::move(store);
  ResetSlots();
  PointCount_ = p;
  TriangleCount_ = t;
  for (int i = 0; i < t; ++i)
    Triangles[i] = TTriangle(Points[indices[i][0]], Points[indices[i][1]], Points[indices[i][2]]);
  PendingCount_ = 0;
  Selected_ = &NoShape;
  if (Owner) Owner->RepaintFrames(0, Frames);
  return true;
}

}  // namespace quelvane

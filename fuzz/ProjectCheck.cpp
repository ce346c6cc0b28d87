// A project file loaded over a project with content: a refused file leaves
// the project as it was, an accepted one is exactly the file, and saving it
// gives the same bytes back. Whether a file is accepted is decided here
// again, from the file's layout alone.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz/FuzzChecks.h"
#include "platform/ByteSink.h"
#include "platform/ByteSource.h"
#include "project/MorphMesh.h"

namespace quelvane::fuzz {
namespace {

class CountingOwner : public TMeshOwner {
 public:
  void RepaintFrames(std::int16_t from, std::int16_t to) override {
    ++Calls;
    From = from;
    To = to;
  }
  void RepaintRect(std::int16_t, const TRect16&) override { ++Calls; }
  void RepaintShape(std::int16_t, std::int16_t, const TMeshShape&) override { ++Calls; }
  int Calls = 0;
  std::int16_t From = -1, To = -1;
};

// How many of the bytes make a valid project, 0 when they make none: the
// magic, 1 to 42 frames, at most 250 points and 1000 triangles, at least the
// length the counts give, and triangles of three different points in range,
// no two on the same three. Bytes after the last triangle are not read.
std::size_t ValidProjectLength(const std::string& b) {
  auto at = [&](std::size_t i) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(b[i]) | static_cast<unsigned char>(b[i + 1]) << 8);
  };
  if (b.size() < 9 || b.compare(0, 3, "MRF") != 0) return 0;
  const int n = at(3), p = at(5);
  if (n < 1 || n > 42 || p < 0 || p > 250) return 0;
  const std::size_t triAt = 7 + 4 * std::size_t(n) * std::size_t(p);
  if (b.size() < triAt + 2) return 0;
  const int t = at(triAt);
  const std::size_t length = triAt + 2 + 6 * std::size_t(t);
  if (t < 0 || t > 1000 || b.size() < length) return 0;
  std::set<std::array<int, 3>> seen;
  for (int i = 0; i < t; ++i) {
    std::array<int, 3> v{};
    for (int k = 0; k < 3; ++k) {
      v[k] = at(triAt + 2 + 6 * std::size_t(i) + 2 * std::size_t(k));
      if (v[k] < 0 || v[k] >= p) return 0;
    }
    std::sort(v.begin(), v.end());
    if (v[0] == v[1] || v[1] == v[2] || !seen.insert(v).second) return 0;
  }
  return length;
}

// A 5-frame project with four points, a triangle, a pending pick and a selection.
std::unique_ptr<TMorphMesh> ProjectWithContent(TMeshOwner* owner) {
  auto mesh = TMorphMesh::Create(owner, 5);
  if (!mesh) std::abort();
  for (std::int16_t i = 0; i < 4; ++i) mesh->AddPoint(static_cast<std::int16_t>(1000 + 3000 * i), 2000);
  for (std::int16_t f = 0; f < 5; ++f) mesh->Point(2).At(f).Y = static_cast<std::int16_t>(500 * f);
  mesh->MakeTriangle(&mesh->Point(0), &mesh->Point(1), &mesh->Point(2));
  mesh->TogglePending(mesh->Point(3));
  mesh->Select(0, mesh->Point(1));
  return mesh;
}

}  // namespace

std::string CheckProject(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  TMemorySource file(input);
  const std::size_t length = ValidProjectLength(input);
  const bool valid = length > 0;
  const std::string project = input.substr(0, length);

  CountingOwner owner;
  auto mesh = ProjectWithContent(&owner);
  const std::string before = mesh->Serialize();
  const std::int16_t pending = mesh->PendingCount();
  const TMeshShape* selected = &mesh->Selected();
  const std::int16_t pointSize = TMorphMesh::PointSize;
  owner.Calls = 0;

  std::string reason, warning;
  const bool loaded = mesh->Load(file, &reason, &warning);
  if (TMorphMesh::PointSize != pointSize) return "loading changed the point size";
  if (!loaded) {
    if (valid) return "a valid project file was refused: " + reason;
    if (reason.empty()) return "a refused file was given no reason";
    if (mesh->Serialize() != before) return "a refused file changed the project";
    if (mesh->PendingCount() != pending || &mesh->Selected() != selected)
      return "a refused file changed the pending triangle or the selection";
    if (owner.Calls != 0) return "a refused file repainted views";
    return "";
  }
  if (!valid) return "an invalid project file was accepted";
  if (mesh->Serialize() != project) return "the loaded project is not the file";
  if (warning.empty() != (length == input.size()))
    return "bytes after the last triangle were not noted, or others were";
  if (mesh->PendingCount() != 0 || &mesh->Selected() != &NoShape)
    return "loading kept the pending triangle or the selection";
  if (owner.Calls != 1 || owner.From != 0 || owner.To != mesh->FrameCount())
    return "loading did not repaint every frame once";

  // Saved and loaded again, byte for byte.
  TMemorySink saved;
  if (!mesh->Save(saved)) return "the loaded project could not be saved";
  if (saved.Bytes() != project) return "the saved file differs from the loaded one";
  TMemorySource again(saved.Bytes());
  auto copy = TMorphMesh::Create(nullptr, 30);
  if (!copy || !copy->Load(again)) return "the saved file could not be loaded";
  if (copy->Serialize() != project) return "the project changed in a save and load";

  return "";
}

}  // namespace quelvane::fuzz

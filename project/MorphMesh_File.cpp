// The project file: "MRF", then little-endian 16-bit numbers: N, P, the
// positions of every point in every frame (x then y), T, and the three point
// indices of every triangle.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/SafeFile.h"
#include "project/MorphMesh.h"

namespace quelvane {
namespace {

constexpr char Magic[3] = {'M', 'R', 'F'};
constexpr std::size_t CountsSize = 4;    // N and P after the magic
constexpr std::size_t SmallestFile = 9;  // magic, N, P and T
constexpr std::size_t MaxFileSize = SmallestFile + 4 * std::size_t{TMorphMesh::MaxFrames} * TMorphMesh::MaxPoints +
                                    6 * std::size_t{TMorphMesh::MaxTriangles};

void Put16(std::string& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

std::string Amount(long n, const char* noun) {
  if (n == 0) return std::string("no ") + noun + "s";
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// Wording shared by several refusals.
std::string EndsAfter(std::uint64_t got, std::uint64_t size, bool atLeast) {
  return "the file ends after " + std::to_string(got) + " of " + (atLeast ? "at least " : "") + std::to_string(size) +
         " bytes";
}
std::string Outside(const char* what, long value, long low, long high) {
  return std::string("the amount of ") + what + ", " + std::to_string(value) + ", is outside " + std::to_string(low) +
         " to " + std::to_string(high);
}

// Reads the file a part at a time and hands out its 16-bit fields.
class TFieldReader {
 public:
  explicit TFieldReader(TByteSource& in) : In(in) {}
  // The next size bytes; false when the source ends first.
  bool Fill(std::size_t size) {
    Buffer.resize(size);
    const std::size_t got = In.Read(Buffer.data(), size);
    Buffer.resize(got);
    Offset += got;
    Next = 0;
    return got == size;
  }
  std::int16_t Get16() {
    const auto lo = static_cast<unsigned char>(Buffer[Next]);
    const auto hi = static_cast<unsigned char>(Buffer[Next + 1]);
    Next += 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  const std::string& Bytes() const { return Buffer; }
  std::uint64_t Offset = 0;  // bytes read so far

 private:
  TByteSource& In;
  std::string Buffer;
  std::size_t Next = 0;
};

using TIndices = std::array<std::int16_t, 3>;

// Why the triangles can't join the file's p points, or nothing: every index
// must name a point, three different ones, and no two triangles the same three.
std::string CheckTriangles(const std::vector<TIndices>& indices, std::int16_t p) {
  const auto triangle = [](std::size_t i) { return "triangle " + std::to_string(i); };
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const TIndices& tri = indices[i];
    for (std::int16_t v : tri)
      if (v < 0 || v >= p)
        return triangle(i) + " refers to point " + std::to_string(v) + ", but the file has " + Amount(p, "point");
    const int repeated = tri[0] == tri[1] || tri[0] == tri[2] ? tri[0] : tri[1] == tri[2] ? tri[1] : -1;
    if (repeated >= 0) return triangle(i) + " repeats point " + std::to_string(repeated);
  }
  std::map<TIndices, std::size_t> firstWith;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    TIndices set = indices[i];
    std::sort(set.begin(), set.end());
    const auto [earlier, isNew] = firstWith.emplace(set, i);
    if (!isNew) return triangle(i) + " has the same points as " + triangle(earlier->second);
  }
  return {};
}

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

std::int16_t TMorphMesh::FrameCountOf(const std::string& bytes) {
  if (bytes.size() < sizeof Magic + 2 || !std::equal(Magic, Magic + sizeof Magic, bytes.begin())) return 0;
  TMemorySource source(bytes.substr(sizeof Magic, 2));
  TFieldReader r(source);
  r.Fill(2);
  return r.Get16();
}

bool TMorphMesh::Save(TByteSink& out) const {
  const std::string bytes = Serialize();
  return out.Write(bytes.data(), bytes.size());
}

bool TMorphMesh::Save(const std::string& path, std::string* reason) const {
  TSafeFile file(path, TDurability::Synced);
  if (file.Open() && Save(file) && file.Commit()) return true;
  if (reason) *reason = file.Reason().empty() ? "writing " + path + " failed" : file.Reason();
  return false;
}

bool TMorphMesh::Load(const std::string& path, std::string* reason, std::string* warning) {
  // Read as a stream, so that a pipe serves as well as a file; past the
  // largest project the rest is not needed to refuse it.
  std::error_code ec;
  std::ifstream in;
  if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
  std::string bytes(MaxFileSize + 1, '\0');
  if (in) in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in.is_open() || in.bad()) {
    if (reason) *reason = in.is_open() ? "the file can't be read" : "the file can't be opened";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  TMemorySource source(std::move(bytes));
  return Load(source, reason, warning);
}

bool TMorphMesh::Load(TByteSource& in, std::string* reason, std::string* warning) {
  auto refuse = [reason](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  TFieldReader r(in);
  if (!r.Fill(sizeof Magic) || !std::equal(Magic, Magic + sizeof Magic, r.Bytes().begin()))
    return refuse("the file does not begin with \"MRF\"");
  if (!r.Fill(CountsSize)) return refuse(EndsAfter(r.Offset, SmallestFile, true));
  const std::int16_t n = r.Get16();
  const std::int16_t p = r.Get16();
  if (n < 1 || n > MaxFrames) return refuse(Outside("frames", n, 1, MaxFrames));
  if (p < 0 || p > MaxPoints) return refuse(Outside("points", p, 0, MaxPoints));
  const std::size_t positions = 4 * std::size_t(n) * std::size_t(p);
  const std::uint64_t withoutTriangles = SmallestFile + positions;
  if (!r.Fill(positions + 2)) return refuse(EndsAfter(r.Offset, withoutTriangles, true));
  auto store = NewStoreFor(n);
  if (!store) return refuse("there is not enough memory for a project of " + Amount(n, "frame"));
  for (int i = 0; i < p; ++i) {
    TCtrlPoint* head = &store[static_cast<std::size_t>(i) * (n + 1)];
    for (std::int16_t f = 0; f < n; ++f) {
      head->At(f).X = r.Get16();
      head->At(f).Y = r.Get16();
    }
  }
  const std::int16_t t = r.Get16();
  if (t < 0 || t > MaxTriangles) return refuse(Outside("triangles", t, 0, MaxTriangles));
  const std::uint64_t size = withoutTriangles + 6 * std::size_t(t);
  if (!r.Fill(6 * std::size_t(t))) return refuse(EndsAfter(r.Offset, size, false));
  // The counts say where the project ends, as they did for the reader that
  // wrote the format: what follows is not read, but the user hears of it.
  char more;
  if (warning) warning->clear();
  if (in.Read(&more, 1) != 0 && warning)
    *warning = "the file goes on past the " + std::to_string(size) + " bytes its counts give; the rest was not read";
  std::vector<TIndices> indices(static_cast<std::size_t>(t));
  for (TIndices& tri : indices)
    for (auto& v : tri) v = r.Get16();
  if (std::string why = CheckTriangles(indices, p); !why.empty()) return refuse(std::move(why));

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

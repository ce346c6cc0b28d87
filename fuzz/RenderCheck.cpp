// One description of pictures (every depth, 1 to 300 pixels a side), an
// output size, a project (1 to 42 frames, any positions, a few dozen
// triangles), a kind and a short range of frames, rendered by the batch
// renderer in one band and in several and by the tick-driven generator, in
// each arithmetic: the three must write the same frames and leave the same
// Result picture.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzInput.h"
#include "render/BatchRenderer.h"
#include "render/FrameGenerator.h"
#include "render/SpanKernelVector.h"
#include "tests/support/QuietHost.h"

namespace quelvane::fuzz {
namespace {

// Bounds that keep one run short: pixels drawn per frame are at most
// triangles × output pixels.
constexpr int MaxSide = 300;
constexpr int MaxOutputPixels = 1 << 14;
constexpr int MaxOutputSide = 32767;
constexpr int MaxPoints = 40;
constexpr int MaxTriangles = 40;
constexpr int MaxRenderedFrames = 2;

constexpr int Depths[4] = {1, 4, 8, 24};

// A picture of the given depth with a colour table of any permitted length
// and contents from the input's seed.
std::unique_ptr<TDib> MakePicture(TFuzzInput& in, int depth) {
  const auto w = static_cast<std::int16_t>(in.Range(1, MaxSide));
  const auto h = static_cast<std::int16_t>(in.Range(1, MaxSide));
  const int full = depth == 24 ? 0 : 1 << depth;
  const int clrUsed = depth == 24 ? in.Range(0, 2) : in.Range(0, full);
  TNoise noise(in.U32());
  const int entries = clrUsed != 0 ? clrUsed : full;
  const std::size_t rowsAt = BitmapInfoHeaderSize + 4 * static_cast<std::size_t>(entries);
  TDibBlock block;
  block.Size = rowsAt + static_cast<std::size_t>(RowBytesFor(w, depth)) * h;
  block.Data.reset(new std::byte[block.Size]());
  TBitmapInfoHeader* info = new (block.Data.get()) TBitmapInfoHeader{};
  info->biSize = BitmapInfoHeaderSize;
  info->biWidth = w;
  info->biHeight = h;
  info->biPlanes = 1;
  info->biBitCount = static_cast<std::uint16_t>(depth);
  info->biClrUsed = static_cast<std::uint32_t>(clrUsed);
  auto* bytes = reinterpret_cast<std::uint8_t*>(block.Data.get());
  for (std::size_t i = BitmapInfoHeaderSize; i < block.Size; ++i) bytes[i] = noise.Next();
  auto dib = AdoptDib(std::move(block));
  if (!dib || dib->IsEmpty()) std::abort();
  return dib;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string PixelBytes(const TDib& dib) {
  return std::string(reinterpret_cast<const char*>(dib.Bits), static_cast<std::size_t>(dib.RowBytes) * dib.Height());
}

std::string OutputDir(const char* name) {
  const std::string dir = ScratchDir() + "/" + name;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

// The batch renderer in one band and in several, and the generator, on one
// run: the same frames and the same Result picture, or what differs.
std::string CheckRuns(const TDib* start, const TDib* final, const TDib* background, TMorphMesh& mesh, std::int16_t from,
                      std::int16_t to, std::int16_t kind, TArithmetic arithmetic, std::int16_t outW,
                      std::int16_t outH) {
  const int count = to - from + 1;
  // The batch renderer, in one band and in several on threads of their own.
  const std::string dirs[3] = {OutputDir("one-band"), OutputDir("bands"), OutputDir("generator")};
  TDib24 results[2] = {TDib24(outW, outH), TDib24(outW, outH)};
  for (int k = 0; k < 2; ++k) {
    TRunRequest request = MakeRunRequest(start, final, background, mesh, from, to, kind);
    request.Arithmetic = arithmetic;
    // Three drawing threads besides the writer's, however small the frame.
    request.Threads = k == 0 ? 1 : 4;
    request.Output.Dir = dirs[k];
    TBatchHooks hooks;
    hooks.PixelsPerThread = 1;
    const TBatchResult r = RenderFrames(request, results[k], hooks);
    if (!r.Started || r.FramesWritten != count || r.FramesFailed != 0)
      return "the batch renderer did not write every frame";
  }

  // The generator, one step per tick.
  test::QuietHost host(outW, outH);
  TFrameGenerator generator(host);
  TRunRequest request = MakeRunRequest(start, final, background, mesh, from, to, kind);
  request.Arithmetic = arithmetic;
  request.Output.Dir = dirs[2];
  if (!generator.StartGenerating(request)) return "the generator refused a run the batch renderer made";
  const long limit = static_cast<long>(count) * (mesh.TriangleCount() + 1);
  long ticks = 0;
  while (generator.Running() && ticks <= limit) {
    generator.WMTimer();
    ++ticks;
  }
  if (generator.Running() || ticks != limit) return "the generator took the wrong number of ticks";
  if (host.Generating != 0) return "the generator left Generating raised";

  const std::string want = PixelBytes(host.Result);
  if (PixelBytes(results[0]) != want) return "one band differs from the generator";
  if (PixelBytes(results[1]) != want) return "several bands differ from the generator";
  const std::size_t fileSize = 18 + 3 * static_cast<std::size_t>(outW) * outH;
  for (std::int16_t f = from; f <= to; ++f) {
    const std::string frame = ReadAll(FrameFileName(f, dirs[2]));
    if (frame.size() != fileSize) return "frame " + std::to_string(f) + " has the wrong size";
    if (ReadAll(FrameFileName(f, dirs[0])) != frame) return "frame " + std::to_string(f) + " differs in one band";
    if (ReadAll(FrameFileName(f, dirs[1])) != frame) return "frame " + std::to_string(f) + " differs in several bands";
  }
  return "";
}

}  // namespace

std::string CheckRender(const std::uint8_t* data, std::size_t size) {
  // Drawn as the programs draw, with the vector kernel.
  static const bool vectorKernel = (InstallVectorSpanKernel(), true);
  (void)vectorKernel;
  TFuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  const std::int16_t kind = flags & 1 ? MODE_WARP : MODE_MORPH;
  const bool withBackground = flags & 2;
  auto start = MakePicture(in, Depths[flags >> 2 & 3]);
  auto final = MakePicture(in, Depths[flags >> 4 & 3]);
  std::unique_ptr<TDib> background = withBackground ? MakePicture(in, Depths[flags >> 6 & 3]) : nullptr;

  const auto outW = static_cast<std::int16_t>(in.Range(1, MaxOutputSide));
  const auto outH =
      static_cast<std::int16_t>(std::min(in.Range(1, MaxOutputSide), std::max(1, MaxOutputPixels / outW)));

  const auto frames = static_cast<std::int16_t>(in.Range(1, TMorphMesh::MaxFrames));
  auto mesh = TMorphMesh::Create(nullptr, frames);
  if (!mesh) std::abort();
  const int points = in.Range(3, MaxPoints);
  for (int i = 0; i < points; ++i) {
    TCtrlPoint* added = mesh->AddPoint(0, 0);
    if (!added) return "a point could not be added";
    TCtrlPoint& p = *added;
    const bool still = in.Bool();
    std::int16_t x = in.I16(), y = in.I16();
    for (std::int16_t f = 0; f < frames; ++f) {
      if (!still && f > 0) {
        x = in.I16();
        y = in.I16();
      }
      p.At(f).X = x;
      p.At(f).Y = y;
    }
  }
  const int triangles = in.Range(0, MaxTriangles);
  for (int t = 0; t < triangles; ++t) {
    const int a = in.Range(0, points - 1), b = in.Range(0, points - 1), c = in.Range(0, points - 1);
    if (a != b && b != c && a != c) mesh->MakeTriangle(&mesh->Point(a), &mesh->Point(b), &mesh->Point(c));
  }
  const auto from = static_cast<std::int16_t>(in.Range(0, frames - 1));
  const auto to = static_cast<std::int16_t>(std::min(frames - 1, from + in.Range(0, MaxRenderedFrames - 1)));

  for (TArithmetic arithmetic : {TArithmetic::Precise, TArithmetic::Original}) {
    const std::string wrong =
        CheckRuns(start.get(), final.get(), background.get(), *mesh, from, to, kind, arithmetic, outW, outH);
    if (!wrong.empty()) return wrong + " (" + std::string(ArithmeticName(arithmetic)) + " arithmetic)";
  }
  return "";
}

}  // namespace quelvane::fuzz

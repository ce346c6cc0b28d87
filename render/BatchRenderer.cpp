#include "render/BatchRenderer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "render/FrameSteps.h"
#include "render/FrameWriter.h"
#include "render/MorphRenderer.h"
#include "render/WorkerPool.h"

namespace quelvane {
namespace {

struct TCoveredSpan {
  int Row;  // from the top
  int First, End;
};

// What a worker keeps between bands: the drawn spans, and the same sorted
// by row (a counting sort: rows are few, spans many).
struct TCoverage {
  std::vector<TCoveredSpan> Spans, ByRow;
  std::vector<int> RowStart;
};

// A band with a background: the triangles draw their spans whatever lies
// below them, so only the pixels outside every drawn span get the
// background, after the triangles (the two touch different pixels).
// Records the spans the band's triangles draw, drawing them; false when
// there was no memory for the record.
bool TraceBand(TMorphRenderer& r, TCoverage& c, const TMorphMesh& mesh, std::int16_t frame, int rowBegin, int rowEnd) {
  try {
    c.Spans.clear();
    for (int t = 0; t < mesh.TriangleCount(); ++t) {
      int begin = rowBegin, end = rowEnd;
      if (!r.TraceTriangle(frame, mesh.Triangle(t), begin, end)) continue;
      for (int y = begin; y < end; ++y)
        if (r.Spans->MaxX[y] >= 0) c.Spans.push_back({y, r.Spans->MinX[y], r.Spans->MaxX[y]});
      r.DrawTraced(frame, mesh.Triangle(t), begin, end);
    }
    const int rows = rowEnd - rowBegin;
    c.RowStart.assign(static_cast<std::size_t>(rows) + 1, 0);
    c.ByRow.resize(c.Spans.size());
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A band with a background: the triangles draw their spans whatever lies
// below them, so only the pixels outside every drawn span get the
// background, after the triangles (the two touch different pixels).
void DrawBandOverBackground(TMorphRenderer& r, TCoverage& c, const TResampledCopy& copy, const TMorphMesh& mesh,
                            std::int16_t frame, int rowBegin, int rowEnd) {
  const int width = r.OutputMap.Width, height = r.OutputMap.Height;
  if (!TraceBand(r, c, mesh, frame, rowBegin, rowEnd)) {
    // Without memory to know the drawn spans: the background first, then the
    // triangles over it, the same pixels the slow way.
    copy.Rows(height - rowEnd, height - rowBegin);
    for (int t = 0; t < mesh.TriangleCount(); ++t) r.RenderTriangle(frame, mesh.Triangle(t), rowBegin, rowEnd);
    return;
  }
  const int rows = rowEnd - rowBegin;
  for (const TCoveredSpan& s : c.Spans) ++c.RowStart[s.Row - rowBegin + 1];
  for (int i = 0; i < rows; ++i) c.RowStart[i + 1] += c.RowStart[i];
  {
    std::vector<int>& next = c.RowStart;  // advanced while placing, then restored
    for (const TCoveredSpan& s : c.Spans) c.ByRow[next[s.Row - rowBegin]++] = s;
    for (int i = rows; i > 0; --i) next[i] = next[i - 1];
    next[0] = 0;
  }
  for (int i = 0; i < rows; ++i) {
    auto first = c.ByRow.begin() + c.RowStart[i], last = c.ByRow.begin() + c.RowStart[i + 1];
    std::sort(first, last, [](const TCoveredSpan& a, const TCoveredSpan& b) { return a.First < b.First; });
    const int stored = height - 1 - (rowBegin + i);
    int x = 0;  // the first column not known to be drawn
    for (auto s = first; s != last; ++s) {
      if (s->First > x) copy.Span(stored, x, s->First);
      x = std::max(x, s->End);
    }
    if (x < width) copy.Span(stored, x, width);
  }
}

}  // namespace

TBatchResult RenderFrames(const TRunRequest& job, TDib24& result, const TBatchHooks& hooks) {
  TBatchResult outcome;
  if (!Startable(job) || result.IsEmpty()) return outcome;
  TMorphMesh& mesh = *job.Mesh;

  const int height = result.Height();
  // The thread that writes the files counts as one of those asked for, and
  // a worker is worth waking for each frame only with enough pixels to draw.
  const int threads = RunThreads(job.Threads);
  int drawing = job.Output.Files && threads > 1 ? threads - 1 : threads;
  drawing = std::min(drawing, std::max(1, result.Width() * height / std::max(1, hooks.PixelsPerThread)));
  // One renderer for each worker, each on cache lines of its own, with the
  // spans its band's triangles draw.
  struct alignas(64) TWorkerRenderer {
    TMorphRenderer R;
    TCoverage Covered;
  };
  std::vector<TWorkerRenderer> renderers;
  try {
    renderers.resize(static_cast<std::size_t>(std::clamp(drawing, 1, height)));
  } catch (const std::bad_alloc&) {
    return outcome;
  }
  // Threads the system can't give leave their bands to those there are, the
  // caller's at least.
  TWorkerPool pool(static_cast<int>(renderers.size()));
  const int workers = pool.Size();
  // Bands of at least 8 rows, about four for each worker.
  const int bands = workers == 1 ? 1 : std::clamp(4 * workers, 1, std::max(1, height / 8));
  for (int i = 0; i < workers; ++i) {
    TMorphRenderer& r = renderers[static_cast<std::size_t>(i)].R;
    if (!r.Begin(job, result)) return outcome;
    r.MarksBitsChanged = false;
  }
  outcome.Started = true;
  outcome.DrawingThreads = workers;
  const TDib* background = UsableBackground(job.Background);
  // Without memory for the copy's tables the background is copied whole
  // before each frame, the plain way.
  std::unique_ptr<TResampledCopy> backgroundCopy;
  if (background) backgroundCopy.reset(new (std::nothrow) TResampledCopy(result, *background));
  const bool backgroundByBands = backgroundCopy && backgroundCopy->ByRows();
  const int total = job.To - job.From + 1;
  int done = 0;
  auto written = [&](bool ok) {
    ++(ok ? outcome.FramesWritten : outcome.FramesFailed);
    if (hooks.Progress) hooks.Progress(++done, total);
  };

  // Files are written by a thread of their own from a copy of the frame, so
  // that the next frame is drawn meanwhile; the live picture stays the one
  // drawn into, since without a background each frame is drawn over the last.
  // Without the spare pictures, the thread or memory for its callback, each
  // frame is written in turn.
  std::function<void(bool)> writtenOnWriter;  // outlives the writer
  std::unique_ptr<TFrameWriter> writer;
  if (job.Output.Files) {
    try {
      writtenOnWriter = written;
      TFrameWriter::TTarget target;
      target.Output = &job.Output;
      target.Written = &writtenOnWriter;
      writer.reset(new (std::nothrow) TFrameWriter(result.Width(), result.Height(), target));
      if (writer && !writer->Ready()) writer.reset();
    } catch (const std::bad_alloc&) {
      writer.reset();
    }
  }

  const std::size_t rowBytes = static_cast<std::size_t>(result.RowBytes);
  for (int frame = job.From; frame <= job.To; ++frame) {
    TDib24* copy = writer ? &writer->Acquire() : nullptr;
    if (background && !backgroundByBands) CopyBackground(result, *background);
    auto drawBand = [&](int band, int worker) {
      const int rowBegin = height * band / bands;  // rows from the top
      const int rowEnd = height * (band + 1) / bands;
      const int storedBegin = height - rowEnd, storedEnd = height - rowBegin;
      TWorkerRenderer& w = renderers[static_cast<std::size_t>(worker)];
      const auto f = static_cast<std::int16_t>(frame);
      if (backgroundByBands) {
        DrawBandOverBackground(w.R, w.Covered, *backgroundCopy, mesh, f, rowBegin, rowEnd);
      } else {
        for (int t = 0; t < mesh.TriangleCount(); ++t) w.R.RenderTriangle(f, mesh.Triangle(t), rowBegin, rowEnd);
      }
      if (copy && storedEnd > storedBegin)
        std::memcpy(copy->Row(storedBegin), result.Row(storedBegin), rowBytes * (storedEnd - storedBegin));
    };
    pool.Run(bands, std::ref(drawBand));  // by reference: handing the task over allocates nothing
    result.BitsChanged = 1;
    if (job.Output.Files) {
      if (copy) {
        writer->Submit(*copy, static_cast<std::int16_t>(frame));
      } else {
        written(WriteFrame(static_cast<std::int16_t>(frame), job.Output, result));
      }
    }
    // The live picture holds this frame until the next one is drawn.
    if (hooks.FrameDone && !hooks.FrameDone(result)) {
      outcome.Stopped = true;
      break;
    }
    if (!job.Output.Files && hooks.Progress) hooks.Progress(++done, total);
  }
  if (writer) writer->Finish();
  return outcome;
}

}  // namespace quelvane

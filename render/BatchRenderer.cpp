#include "render/BatchRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "render/DrawingShare.h"
#include "render/FrameSteps.h"
#include "render/FrameWriter.h"
#include "render/MorphRenderer.h"
#include "render/Timeline.h"
#include "render/WorkerPool.h"

namespace quelvane {
namespace {

// Bands of at least 8 rows, about four for each thread that draws them.
int BandsFor(int threads, int height) { return threads <= 1 ? 1 : std::clamp(4 * threads, 1, std::max(1, height / 8)); }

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

// A run refused at its start for want of memory; the text may itself find
// none, and the run is refused all the same.
void RefuseForMemory(TBatchResult& outcome) {
  try {
    outcome.Refusal = MsgNoMemoryForRun;
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

TBatchResult RenderFrames(const TRunRequest& job, TDib24& result, const TBatchHooks& hooks) {
  TBatchResult outcome;
  outcome.Refusal = Refusal(job);
  if (result.IsEmpty() && outcome.Refusal.empty()) outcome.Refusal = "a run needs an output picture";
  if (!outcome.Refusal.empty()) return outcome;
  TFolderLock outputLock;
  if (!hooks.OutputClaimed) {
    outcome.Refusal = ClaimOutput(job.Output, outputLock);
    if (!outcome.Refusal.empty()) return outcome;
  }
  // Every output frame is drawn from the timeline's sampled mesh, the
  // project's own frames too: they come out the same bytes.
  std::unique_ptr<TTimeline> timeline = TTimeline::Create(*job.Mesh, job.Timing);
  if (!timeline) {
    RefuseForMemory(outcome);
    return outcome;
  }
  TMorphMesh& mesh = timeline->Mesh();

  const int height = result.Height();
  // The thread that writes the files counts as one of those asked for, and
  // a worker is worth waking for each frame only with enough pixels to draw.
  const int threads = RunThreads(job.Threads);
  int drawing = job.Output.Files && threads > 1 ? threads - 1 : threads;
  drawing = std::min(drawing, std::max(1, result.Width() * height / std::max(1, hooks.PixelsPerThread)));
  // One renderer for each worker, each on cache lines of its own, with the
  // spans its band's triangles draw and the seconds its bands of the frame
  // took.
  struct alignas(64) TWorkerRenderer {
    TMorphRenderer R;
    TCoverage Covered;
    double Work = 0;
  };
  std::vector<TWorkerRenderer> renderers;
  try {
    renderers.resize(static_cast<std::size_t>(std::clamp(drawing, 1, height)));
  } catch (const std::bad_alloc&) {
    RefuseForMemory(outcome);
    return outcome;
  }
  TRunRequest sampledJob;
  try {
    sampledJob = job;
  } catch (const std::bad_alloc&) {
    RefuseForMemory(outcome);
    return outcome;
  }
  sampledJob.Mesh = &mesh;
  for (TWorkerRenderer& w : renderers) {
    if (!w.R.Begin(sampledJob, result)) {
      RefuseForMemory(outcome);
      return outcome;
    }
    w.R.MarksBitsChanged = false;
  }
  const int planned = static_cast<int>(renderers.size());
  outcome.Started = true;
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

  // Written in turn, the files wait for the drawing, which then wants every
  // thread there is.
  std::unique_ptr<TDrawingShare> share;
  if (writer && planned > 1 && hooks.FitThreadsToWriter) share.reset(new (std::nothrow) TDrawingShare(planned));
  int writesSeen = 0;
  // The drawing threads, made once the first frame wants more than the
  // caller's (a run kept to one never makes them). Threads the system can't
  // give leave their bands to those there are, the caller's at least.
  std::unique_ptr<TWorkerPool> pool;
  bool poolTried = false;
  int workers = 1;

  using Clock = std::chrono::steady_clock;
  const std::size_t rowBytes = static_cast<std::size_t>(result.RowBytes);
  for (int frame = job.From; frame <= job.To; ++frame) {
    TDib24* copy = writer ? &writer->Acquire() : nullptr;
    const std::int32_t weight = timeline->Sample(frame);
    for (TWorkerRenderer& w : renderers) w.R.Weight = weight;
    if (background && !backgroundByBands) CopyBackground(result, *background);
    const int wanted = share ? share->Threads() : planned;
    if (wanted > 1 && !poolTried) {
      poolTried = true;
      pool.reset(new (std::nothrow) TWorkerPool(planned));
      if (pool) workers = pool->Size();
    }
    const int sharing = std::min(wanted, workers);
    const int bands = BandsFor(sharing, height);
    for (TWorkerRenderer& w : renderers) w.Work = 0;
    auto drawBand = [&](int band, int worker) {
      const auto began = share ? Clock::now() : Clock::time_point{};
      const int rowBegin = height * band / bands;  // rows from the top
      const int rowEnd = height * (band + 1) / bands;
      const int storedBegin = height - rowEnd, storedEnd = height - rowBegin;
      TWorkerRenderer& w = renderers[static_cast<std::size_t>(worker)];
      const std::int16_t f = TTimeline::DrawnFrame;
      if (backgroundByBands) {
        DrawBandOverBackground(w.R, w.Covered, *backgroundCopy, mesh, f, rowBegin, rowEnd);
      } else {
        for (int t = 0; t < mesh.TriangleCount(); ++t) w.R.RenderTriangle(f, mesh.Triangle(t), rowBegin, rowEnd);
      }
      if (copy && storedEnd > storedBegin)
        std::memcpy(copy->Row(storedBegin), result.Row(storedBegin), rowBytes * (storedEnd - storedBegin));
      if (share) w.Work += std::chrono::duration<double>(Clock::now() - began).count();
    };
    if (bands > 1) {
      pool->Run(bands, std::ref(drawBand));  // by reference: handing the task over allocates nothing
    } else {
      drawBand(0, 0);
    }
    result.BitsChanged = 1;
    outcome.DrawingThreads = sharing;
    if (share) {
      double work = 0;
      for (const TWorkerRenderer& w : renderers) work += w.Work;
      share->Drew(work);
      const int writes = writer->FramesWritten();
      if (writes != writesSeen) {
        writesSeen = writes;
        share->Wrote(writer->LastWriteSeconds());
      }
    }
    if (job.Output.Files) {
      if (copy) {
        writer->Submit(*copy, frame + job.NumberOffset);
      } else {
        written(WriteFrame(frame + job.NumberOffset, job.Output, result));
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

#include "render/BatchRenderer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "render/FrameSteps.h"
#include "render/FrameWriter.h"
#include "render/MorphRenderer.h"
#include "render/Timeline.h"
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

// One batch run, phase by phase: plan the bands and ready a renderer for
// each worker, make the writer, then draw each frame band by band.
// The text may itself find no memory; the run is refused all the same.
void RefuseForMemory(TBatchResult& outcome) {
  try {
    outcome.Refusal = MsgNoMemoryForRun;
  } catch (const std::bad_alloc&) {
  }
}

class TBatchRun {
 public:
  TBatchRun(const TRunRequest& request, TDib24& result, const TBatchHooks& hooks)
      : Request(request), Hooks(hooks), Result(result) {}

  // The timeline, the workers, their bands and renderers, and the
  // background's copy. False, with outcome's reason, without the memory the
  // drawing needs.
  bool PlanBands(TBatchResult& outcome);
  // The files' writer on a thread of its own, when there is one to be had.
  void MakeWriter(TBatchResult& outcome);
  // Every frame in turn; ends once each frame handed over is written.
  void DrawFrames(TBatchResult& outcome);

 private:
  // Rows of the sampled frame from the top, and the same into copy (when not null).
  void DrawBand(int band, int worker, TDib24* copy);
  void Written(TBatchResult& outcome, bool ok);

  const TRunRequest& Request;
  const TBatchHooks& Hooks;
  TDib24& Result;
  // Every output frame is drawn from the timeline's sampled mesh, the
  // project's own frames too: they come out the same bytes.
  std::unique_ptr<TTimeline> Timeline;
  TMorphMesh* Mesh = nullptr;  // the timeline's
  TRunRequest Sampled;         // the request over that mesh
  // One renderer for each worker, each on cache lines of its own, with the
  // spans its band's triangles draw.
  struct alignas(64) TWorkerRenderer {
    TMorphRenderer R;
    TCoverage Covered;
  };
  std::vector<TWorkerRenderer> Renderers;
  std::optional<TWorkerPool> Pool;
  int Bands = 1;
  const TDib* Background = nullptr;
  std::unique_ptr<TResampledCopy> BackgroundCopy;  // when the background is copied band by band
  int Total = 0, Done = 0;
  std::function<void(bool)> WrittenOnWriter;  // outlives the writer
  std::unique_ptr<TFrameWriter> Writer;
};

bool TBatchRun::PlanBands(TBatchResult& outcome) {
  const int height = Result.Height();
  // The thread that writes the files counts as one of those asked for, and
  // a worker is worth waking for each frame only with enough pixels to draw.
  const int threads = RunThreads(Request.Threads);
  int drawing = Request.Output.Files && threads > 1 ? threads - 1 : threads;
  drawing = std::min(drawing, std::max(1, Result.Width() * height / std::max(1, Hooks.PixelsPerThread)));
  Timeline = TTimeline::Create(*Request.Mesh, Request.Timing);
  if (!Timeline) {
    RefuseForMemory(outcome);
    return false;
  }
  Mesh = &Timeline->Mesh();
  try {
    Sampled = Request;
    Sampled.Mesh = Mesh;
    Renderers.resize(static_cast<std::size_t>(std::clamp(drawing, 1, height)));
    // Threads the system can't give leave their bands to those there are,
    // the caller's at least.
    Pool.emplace(static_cast<int>(Renderers.size()));
  } catch (const std::bad_alloc&) {
    RefuseForMemory(outcome);
    return false;
  }
  const int workers = Pool->Size();
  // Bands of at least 8 rows, about four for each worker.
  Bands = workers == 1 ? 1 : std::clamp(4 * workers, 1, std::max(1, height / 8));
  for (int i = 0; i < workers; ++i) {
    TMorphRenderer& r = Renderers[static_cast<std::size_t>(i)].R;
    if (!r.Begin(Sampled, Result)) {
      RefuseForMemory(outcome);
      return false;
    }
    r.MarksBitsChanged = false;
  }
  outcome.DrawingThreads = workers;
  Background = UsableBackground(Request.Background);
  // Without memory for the copy's tables the background is copied whole
  // before each frame, the plain way.
  if (Background) {
    BackgroundCopy.reset(new (std::nothrow) TResampledCopy(Result, *Background));
    if (BackgroundCopy && !BackgroundCopy->ByRows()) BackgroundCopy.reset();
  }
  Total = Request.To - Request.From + 1;
  return true;
}

void TBatchRun::Written(TBatchResult& outcome, bool ok) {
  ++(ok ? outcome.FramesWritten : outcome.FramesFailed);
  if (Hooks.Progress) Hooks.Progress(++Done, Total);
}

void TBatchRun::MakeWriter(TBatchResult& outcome) {
  // Files are written by a thread of their own from a copy of the frame, so
  // that the next frame is drawn meanwhile; the live picture stays the one
  // drawn into, since without a background each frame is drawn over the last.
  // Without the spare pictures, the thread or memory for its callback, each
  // frame is written in turn.
  if (!Request.Output.Files) return;
  try {
    WrittenOnWriter = [this, &outcome](bool ok) { Written(outcome, ok); };
    TFrameWriter::TTarget target;
    target.Output = &Request.Output;
    target.Written = &WrittenOnWriter;
    Writer.reset(new (std::nothrow) TFrameWriter(Result.Width(), Result.Height(), target));
    if (Writer && !Writer->Ready()) Writer.reset();
  } catch (const std::bad_alloc&) {
    Writer.reset();
  }
}

void TBatchRun::DrawBand(int band, int worker, TDib24* copy) {
  const std::int16_t frame = TTimeline::DrawnFrame;
  const TMorphMesh& mesh = *Mesh;
  const int height = Result.Height();
  const int rowBegin = height * band / Bands;  // rows from the top
  const int rowEnd = height * (band + 1) / Bands;
  const int storedBegin = height - rowEnd, storedEnd = height - rowBegin;
  TWorkerRenderer& w = Renderers[static_cast<std::size_t>(worker)];
  if (BackgroundCopy) {
    DrawBandOverBackground(w.R, w.Covered, *BackgroundCopy, mesh, frame, rowBegin, rowEnd);
  } else {
    for (int t = 0; t < mesh.TriangleCount(); ++t) w.R.RenderTriangle(frame, mesh.Triangle(t), rowBegin, rowEnd);
  }
  if (copy && storedEnd > storedBegin)
    std::memcpy(copy->Row(storedBegin), Result.Row(storedBegin),
                static_cast<std::size_t>(Result.RowBytes) * (storedEnd - storedBegin));
}

void TBatchRun::DrawFrames(TBatchResult& outcome) {
  for (int frame = Request.From; frame <= Request.To; ++frame) {
    TDib24* copy = Writer ? &Writer->Acquire() : nullptr;
    const std::int32_t weight = Timeline->Sample(frame);
    for (TWorkerRenderer& w : Renderers) w.R.Weight = weight;
    if (Background && !BackgroundCopy) CopyBackground(Result, *Background);
    auto drawBand = [this, copy](int band, int worker) { DrawBand(band, worker, copy); };
    Pool->Run(Bands, std::ref(drawBand));  // by reference: handing the task over allocates nothing
    Result.BitsChanged = 1;
    if (Request.Output.Files) {
      if (copy) {
        Writer->Submit(*copy, frame + Request.NumberOffset);
      } else {
        Written(outcome, WriteFrame(frame + Request.NumberOffset, Request.Output, Result));
      }
    }
    // The live picture holds this frame until the next one is drawn.
    if (Hooks.FrameDone && !Hooks.FrameDone(Result)) {
      outcome.Stopped = true;
      break;
    }
    if (!Request.Output.Files && Hooks.Progress) Hooks.Progress(++Done, Total);
  }
  if (Writer) Writer->Finish();
}

}  // namespace

TBatchResult RenderFrames(const TRunRequest& request, TDib24& result, const TBatchHooks& hooks) {
  TBatchResult outcome;
  outcome.Refusal = Refusal(request);
  if (result.IsEmpty() && outcome.Refusal.empty()) outcome.Refusal = "a run needs an output picture";
  if (!outcome.Refusal.empty()) return outcome;
  TFolderLock outputLock;  // held to the run's end
  if (!hooks.OutputClaimed) {
    outcome.Refusal = ClaimOutput(request.Output, outputLock);
    if (!outcome.Refusal.empty()) return outcome;
  }
  TBatchRun run(request, result, hooks);
  if (!run.PlanBands(outcome)) return outcome;
  outcome.Started = true;
  run.MakeWriter(outcome);
  run.DrawFrames(outcome);
  return outcome;
}

}  // namespace quelvane

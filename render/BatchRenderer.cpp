#include "render/BatchRenderer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "render/FrameSteps.h"
#include "render/FrameWriter.h"
#include "render/MorphRenderer.h"
#include "render/WorkerPool.h"

namespace quelvane {
namespace {

// About 50 µs of drawing: below that, waking one more thread for a frame
// costs more than it saves.
constexpr int PixelsPerWorker = 40000;

}  // namespace

TBatchResult RenderFrames(const TBatchJob& job, TDib24& result) {
  TBatchResult outcome;
  if (!job.Start || !job.Final || !job.Mesh || result.IsEmpty()) return outcome;
  TMorphMesh& mesh = *job.Mesh;
  if (!ValidFrameRange(mesh, job.From, job.To)) return outcome;

  const int height = result.Height();
  // The thread that writes the files counts as one of those asked for, and
  // a worker is worth waking for each frame only with enough pixels to draw.
  int drawing = job.WriteFiles && job.Threads > 1 ? job.Threads - 1 : job.Threads;
  drawing = std::min(drawing, std::max(1, result.Width() * height / PixelsPerWorker));
  TWorkerPool pool(std::clamp(drawing, 1, height));
  const int workers = pool.Size();
  // Bands of at least 8 rows, about four for each worker.
  const int bands = workers == 1 ? 1 : std::clamp(4 * workers, 1, std::max(1, height / 8));
  // One renderer for each worker, each on cache lines of its own.
  struct alignas(64) TWorkerRenderer {
    TMorphRenderer R;
  };
  std::vector<TWorkerRenderer> renderers(static_cast<std::size_t>(workers));
  for (auto& w : renderers) {
    if (!w.R.Begin(*job.Start, *job.Final, result, mesh, job.Kind)) return outcome;
    w.R.MarksBitsChanged = false;
  }
  outcome.Started = true;
  outcome.DrawingThreads = workers;
  const TDib* background = UsableBackground(job.Background);
  const bool backgroundByBands = background && result.CopiesByRows(*background);
  const int total = job.To - job.From + 1;
  int done = 0;
  auto written = [&](bool ok) {
    ++(ok ? outcome.FramesWritten : outcome.FramesFailed);
    if (job.Progress) job.Progress(++done, total);
  };

  // Files are written by a thread of their own from a copy of the frame, so
  // that the next frame is drawn meanwhile; the live picture stays the one
  // drawn into, since without a background each frame is drawn over the last.
  std::unique_ptr<TFrameWriter> writer;
  if (job.WriteFiles) {
    writer = std::make_unique<TFrameWriter>(result.Width(), result.Height());
    if (writer->Ready()) {
      writer->WritingFile = job.WritingFile;
      writer->Written = written;
    } else {
      writer.reset();  // no spare pictures or thread: write in turn
    }
  }

  const std::size_t rowBytes = static_cast<std::size_t>(result.RowBytes);
  for (int frame = job.From; frame <= job.To; ++frame) {
    TDib24* copy = writer ? &writer->Acquire() : nullptr;
    if (background && !backgroundByBands) CopyBackground(result, *background);
    pool.Run(bands, [&](int band, int worker) {
      const int rowBegin = height * band / bands;  // rows from the top
      const int rowEnd = height * (band + 1) / bands;
      const int storedBegin = height - rowEnd, storedEnd = height - rowBegin;
      if (backgroundByBands) CopyBackground(result, *background, storedBegin, storedEnd);
      for (int t = 0; t < mesh.TriangleCount(); ++t)
        renderers[worker].R.RenderTriangle(static_cast<std::int16_t>(frame), mesh.Triangle(t), rowBegin, rowEnd);
      if (copy && storedEnd > storedBegin)
        std::memcpy(copy->Row(storedBegin), result.Row(storedBegin), rowBytes * (storedEnd - storedBegin));
    });
    result.BitsChanged = 1;
    if (!job.WriteFiles) {
      if (job.Progress) job.Progress(++done, total);
      continue;
    }
    const std::string path = FrameFileName(static_cast<std::int16_t>(frame), job.OutputDir);
    if (copy) {
      writer->Submit(*copy, path);
    } else {
      if (job.WritingFile) job.WritingFile(path);
      written(WriteFrame(path, result));
    }
  }
  if (writer) writer->Finish();
  return outcome;
}

}  // namespace quelvane

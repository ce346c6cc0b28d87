#include "render/BatchRenderer.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "render/FrameGenerator.h"
#include "render/MorphRenderer.h"
#include "render/TargaFile.h"

namespace quelvane {

TBatchResult RenderFrames(const TBatchJob& job, TDib24& result) {
  TBatchResult outcome;
  if (!job.Start || !job.Final || !job.Mesh || result.IsEmpty()) return outcome;
  TMorphMesh& mesh = *job.Mesh;
  if (job.From < 0 || job.From > job.To || job.To > mesh.FrameCount() - 1) return outcome;

  const int height = result.Height();
  const int bands = std::clamp(job.Threads, 1, height);
  std::vector<TMorphRenderer> renderers(static_cast<std::size_t>(bands));
  for (auto& r : renderers) {
    if (!r.Begin(*job.Start, *job.Final, result, mesh, job.Kind)) return outcome;
    r.MarksBitsChanged = false;
  }
  outcome.Started = true;
  const TDib* background = job.Background && !job.Background->IsEmpty() ? job.Background : nullptr;
  const int total = job.To - job.From + 1;
  TTargaFile targa;
  TPictureFile& frameFile = job.FrameFile ? *job.FrameFile : targa;

  for (int frame = job.From; frame <= job.To; ++frame) {
    if (background) result.CopyResampled(*background);
    auto drawBand = [&](int band) {
      const int rowBegin = height * band / bands;
      const int rowEnd = height * (band + 1) / bands;
      for (int t = 0; t < mesh.TriangleCount(); ++t)
        renderers[band].RenderTriangle(static_cast<std::int16_t>(frame), mesh.Triangle(t), rowBegin, rowEnd);
    };
    if (bands == 1) {
      drawBand(0);
    } else {
      std::vector<std::thread> workers;
      workers.reserve(static_cast<std::size_t>(bands - 1));
      for (int band = 1; band < bands; ++band) workers.emplace_back(drawBand, band);
      drawBand(0);
      for (auto& w : workers) w.join();
    }
    result.BitsChanged = 1;
    if (job.WriteFrameFiles) {
      const std::string path = FrameFileName(static_cast<std::int16_t>(frame), job.OutputDir, job.FrameExtension);
      if (job.WritingFile) job.WritingFile(path);
      if (frameFile.Write(path, result)) {
        ++outcome.FramesWritten;
      } else {
        ++outcome.FramesFailed;
      }
    }
    if (job.FrameDone && !job.FrameDone(result)) {
      outcome.Stopped = true;
      break;
    }
    if (job.Progress) job.Progress(frame - job.From + 1, total);
  }
  return outcome;
}

}  // namespace quelvane

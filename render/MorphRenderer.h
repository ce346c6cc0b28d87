// Draws one triangle of the mesh into the Result picture for one frame:
// every covered pixel is mapped back into the triangle as it lies at frame 0
// on the Start picture and at the last frame on the Final picture, and takes
// the Start colour (warp) or the two colours mixed by the frame's place
// between the first and the last frame (morph).
#pragma once

#include <cstdint>
#include <memory>

#include "image/Dib.h"
#include "project/MorphMesh.h"
#include "render/Arithmetic.h"
#include "render/Modes.h"
#include "render/RunRequest.h"
#include "render/SpanKernel.h"
#include "render/SpanTable.h"
#include "render/TriangleMap.h"

namespace quelvane {

class TMorphRenderer {
 public:
  // Binds the pictures and makes the per-run tables; false (and nothing
  // kept) when memory runs out.
  bool Begin(const TDib& start, const TDib& final, TDib& output, TMorphMesh& mesh, std::int16_t kind,
             TArithmetic arithmetic = TArithmetic::Precise);
  // The same for a run's request (its Start, Final, Mesh, Kind and
  // Arithmetic), which Startable has passed.
  bool Begin(const TRunRequest& request, TDib& output);
  void End();
  bool Ready() const { return Spans != nullptr; }

  void RenderTriangle(std::int16_t frame, const TTriangle& triangle) {
    RenderTriangle(frame, triangle, 0, OutputMap.Height);
  }
  // Draws only the rows rowBegin .. rowEnd − 1 (counted from the top), and
  // finds the outline's spans in those rows alone, so bands drawn apart add
  // up to the whole at the cost of their own rows.
  void RenderTriangle(std::int16_t frame, const TTriangle& triangle, int rowBegin, int rowEnd);
  // The outline step alone: narrows rowBegin .. rowEnd − 1 to the rows of
  // the picture between the triangle's corners, fills Spans for them, and
  // tells whether RenderTriangle draws those spans (false: nothing there).
  bool TraceTriangle(std::int16_t frame, const TTriangle& triangle, int& rowBegin, int& rowEnd);
  // The drawing step, after TraceTriangle said true for these rows.
  void DrawTraced(std::int16_t frame, const TTriangle& triangle, int rowBegin, int rowEnd);

  TTriangleMap StartMap;
  TTriangleMap FinalMap;
  TTriangleMap OutputMap;
  std::unique_ptr<TSpanTable> Spans;
  std::int16_t Kind = MODE_MORPH;
  TArithmetic Arithmetic = TArithmetic::Precise;
  TMorphMesh* Mesh = nullptr;
  // The Final colour's weight (× 65536) for the frames drawn; below 0 (the
  // default): the frame's own place between the first and the last frame,
  // frame × 65536 / L. A frame drawn from a sampled mesh (TTimeline) takes
  // its time's weight.
  std::int32_t Weight = -1;
  // Whether drawing raises the Result picture's BitsChanged; renderers that
  // share one picture across threads leave that to their owner.
  bool MarksBitsChanged = true;
  // Spans of standard pictures go through the installed fast kernel; false:
  // the plain one, for comparing the two.
  bool UseVectorKernel = true;

 private:
  // The rows of DrawTraced in each arithmetic; span holds the pictures and
  // weights. True when the kernels drew any pixel.
  bool DrawOriginal(TSpan& span, int rowBegin, int rowEnd);
  bool DrawPrecise(TSpan& span, int rowBegin, int rowEnd);
  TSpanKernel Kernel() const;

  TDib* Output = nullptr;
  // Set when the Start, Final and Result pictures are all of the standard
  // classes, whose pixels the span kernels read and write directly.
  bool Direct = false;
  TSpanPalette StartPalette, FinalPalette;
  TSpanSource StartSource, FinalSource;
  std::unique_ptr<TSpanRow[]> Rows;  // a triangle's spans, one for each row
};

}  // namespace quelvane

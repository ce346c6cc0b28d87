// The project: control points with a position in every frame, and triangles
// joining them. Positions are in mesh units (16384 = full width or height).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ByteSink.h"
#include "platform/ByteSource.h"
#include "platform/DeviceContext.h"
#include "platform/Rect.h"
#include "project/MeshOwner.h"
#include "project/MeshShapes.h"

namespace quelvane {

class TMorphMesh {
 public:
  static constexpr int MaxPoints = 250;
  static constexpr int MaxTriangles = 1000;
  static constexpr int MaxFrames = 42;
  static constexpr std::int16_t DefaultPointSize = 3;

  // Half the side of a point's square in window pixels, shared by the whole
  // program; every construction of a project resets it to 3.
  static std::int16_t PointSize;

  // Null when frames lies outside 1 .. 42 or memory runs out.
  static std::unique_ptr<TMorphMesh> Create(TMeshOwner* owner, std::int16_t frames);
  // A project no one edits or sees (a run's sampled mesh, made on the run's
  // thread): no owner, and PointSize is left as it is.
  static std::unique_ptr<TMorphMesh> CreateForRendering(std::int16_t frames);
  ~TMorphMesh();
  TMorphMesh(const TMorphMesh&) = delete;
  TMorphMesh& operator=(const TMorphMesh&) = delete;

  std::int16_t FrameCount() const { return Frames; }
  std::int16_t PointCount() const { return PointCount_; }
  std::int16_t TriangleCount() const { return TriangleCount_; }
  std::int16_t PendingCount() const { return PendingCount_; }
  // Live point i, 0 .. PointCount − 1; its head.
  TCtrlPoint& Point(int i) const { return *Points[i]; }
  const TTriangle& Triangle(int i) const { return Triangles[i]; }
  TCtrlPoint* Pending(int i) const { return Pending_.Vertex(i); }
  const TMeshShape& Selected() const { return *Selected_; }
  const TRect16& DirtyRect() const { return DirtyRect_; }
  // The slot of a live point's head, or −1.
  int SlotOf(const TMeshShape* p) const;

  // The position record of a point at frame f (0 .. N − 1, not tested).
  static TCtrlPoint& PosAt(TCtrlPoint& head, std::int16_t f) { return head.At(f); }
  static const TCtrlPoint& PosAt(const TCtrlPoint& head, std::int16_t f) { return head.At(f); }
  // Head's display position: (x × width) >> 14, (y × height) >> 14.
  static void UpdateDisplay(TCtrlPoint& head, std::int16_t f, std::int16_t width, std::int16_t height);

  // The frame generator's walk over the triangles.
  const TTriangle* FirstTriangle();
  const TTriangle* NextTriangle();
  std::int16_t TriangleCursor = 0;

  // Reads a project file; the project is replaced only by a file that is
  // valid throughout, and untouched otherwise. Tells whether it loaded and,
  // when it did not, puts why into reason if one is given ("the file ends
  // after 25 of 27 bytes", "triangle 3 repeats point 2", ...). The source is
  // only read, from where it stands, never asked for its length. Bytes after
  // the last triangle are not read; a file that has them loads, and warning,
  // if given, says so (it is emptied otherwise).
  bool Load(TByteSource& in, std::string* reason = nullptr, std::string* warning = nullptr);
  // A path is read as a stream, so a pipe will do.
  bool Load(const std::string& path, std::string* reason = nullptr, std::string* warning = nullptr);
  // Writes the project file; false when the sink refused a byte.
  bool Save(TByteSink& out) const;
  // An existing file is replaced only once the new one is complete; when it
  // can't be written, why goes into reason if one is given.
  bool Save(const std::string& path, std::string* reason = nullptr) const;
  // The file's bytes.
  std::string Serialize() const;
  // The amount of frames a project file's bytes give, without reading the
  // rest; 0 when they are too few or don't begin with "MRF".
  static std::int16_t FrameCountOf(const std::string& bytes);

  // Editing at frame f with a hit rectangle in mesh units.
  void Select(std::int16_t f, const TMeshShape& p);
  TCtrlPoint* FindPoint(std::int16_t f, const TRect16& hit) const;
  void PickOrMove(std::int16_t f, const TRect16& hit);
  void MoveSelected(std::int16_t f, const TRect16& hit);
  // A right press: picks the point under the cursor for a triangle, or adds
  // one at the centre of hit.
  void AddOrPick(std::int16_t f, const TRect16& hit);
  // Adds a point at (x, y) in every frame and selects it, as a right press on
  // empty space does; null (and nothing added) when the project is full.
  TCtrlPoint* AddPoint(std::int16_t x, std::int16_t y);
  void TogglePending(TCtrlPoint& p);
  void MakeTriangle(TCtrlPoint* a, TCtrlPoint* b, TCtrlPoint* c);
  const TTriangle* FindTriangle(const TCtrlPoint* a, const TCtrlPoint* b, const TCtrlPoint* c) const;
  void DeleteSelected();
  void Interpolate(std::int16_t from, std::int16_t to);
  // Interpolate for the one point in slot i, with no repaint.
  void InterpolatePoint(int i, std::int16_t from, std::int16_t to);
  // Replaces every triangle by the given corners (slots of live points, in
  // the order A, B, C) and repaints every frame. Refused, with nothing
  // changed, when a corner names no live point, a triangle repeats a point or
  // the point set of another, or there are more than 1000.
  bool ReplaceTriangles(const std::vector<std::array<int, 3>>& corners, std::string* reason = nullptr);

  // Draws the mesh at frame f over a picture shown width × height pixels.
  void Draw(std::int16_t f, TDeviceContext& dc, std::int16_t width, std::int16_t height);

  // The pens; a colour command replaces one with a new solid pen.
  void SetLineColor(TColor c) { LinePen = std::make_unique<TPen>(c); }
  void SetPointColor(TColor c) { PointPen = std::make_unique<TPen>(c); }
  void SetSelectedColor(TColor c) { SelectedPen = std::make_unique<TPen>(c); }
  const TPen& LineColorPen() const { return *LinePen; }
  const TPen& PointColorPen() const { return *PointPen; }
  const TPen& SelectedColorPen() const { return *SelectedPen; }

 private:
  TMorphMesh(TMeshOwner* owner, std::int16_t frames, std::unique_ptr<TCtrlPoint[]> store, bool resetPointSize = true);
  static std::unique_ptr<TCtrlPoint[]> NewStoreFor(std::int16_t frames);
  void ResetSlots();
  void RepaintEverywhere(const TMeshShape& shape);
  // Takes p out of the pending triangle, the later picks moving down.
  bool RemovePending(const TCtrlPoint* p);
  static TCtrlPoint Centre(const TRect16& hit);

  TMeshOwner* Owner;
  std::int16_t Frames;
  std::array<TCtrlPoint*, MaxPoints> Points{};
  std::unique_ptr<TCtrlPoint[]> Store;
  std::int16_t PointCount_ = 0;
  TTriangle Pending_;
  std::int16_t PendingCount_ = 0;
  std::array<TTriangle, MaxTriangles> Triangles{};
  std::int16_t TriangleCount_ = 0;
  const TMeshShape* Selected_ = &NoShape;
  TRect16 DirtyRect_;
  std::unique_ptr<TPen> SelectedPen;
  const TBrush* SelectedBrush = &TBrush::Hollow();
  std::unique_ptr<TPen> PointPen;
  const TBrush* PointBrush = &TBrush::Hollow();
  std::unique_ptr<TPen> LinePen;
};

// The hit rectangle of a view: the cursor (x, y) in picture pixels, already
// clamped into the picture shown width × height, widened by PointSize and
// turned into mesh units with truncating 32-bit division; edges in 16 bits.
TRect16 HitRect(std::int16_t x, std::int16_t y, int width, int height);

}  // namespace quelvane

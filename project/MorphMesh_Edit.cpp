// Point and triangle editing.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/Wrap.h"
#include "project/MorphMesh.h"

namespace quelvane {

// The result only carries X and Y. It is not a head in the store, so At must not be called on it.
TCtrlPoint TMorphMesh::Centre(const TRect16& hit) {
  TCtrlPoint c;
  c.X = static_cast<std::int16_t>(Add16(hit.Left, hit.Right) / 2);
  c.Y = static_cast<std::int16_t>(Add16(hit.Top, hit.Bottom) / 2);
  return c;
}

TCtrlPoint* TMorphMesh::FindPoint(std::int16_t f, const TRect16& hit) const {
  // Where several points lie in hit, the one in the lowest slot wins.
  for (int i = 0; i < PointCount_; ++i) {
    const TCtrlPoint& pos = Points[i]->At(f);
    if (hit.Contains(pos.X, pos.Y)) return Points[i];
  }
  return nullptr;
}

void TMorphMesh::Select(std::int16_t f, const TMeshShape& p) {
  RepaintEverywhere(*Selected_);
  Selected_ = &p;
  DirtyRect_ = {};
  for (int i = 0; i < TriangleCount_; ++i)
    if (Triangles[i].Uses(&p)) DirtyRect_ = UnionRect(DirtyRect_, Triangles[i].Bounds(f));
  RepaintEverywhere(*Selected_);
}

void TMorphMesh::PickOrMove(std::int16_t f, const TRect16& hit) {
  if (TCtrlPoint* p = FindPoint(f, hit)) {
    Select(f, *p);
    return;
  }
  // Selecting the same shape again rebuilds DirtyRect_ for frame f, since the last selection may
  // have been made at another frame; MoveSelected relies on it.
  Select(f, *Selected_);
  MoveSelected(f, hit);
}

void TMorphMesh::MoveSelected(std::int16_t f, const TRect16& hit) {
  if (Selected_ == &NoShape) return;
  // Select accepts any shape, but this cast holds only if its callers pass nothing except point
  // heads and NoShape.
  auto* point = static_cast<TCtrlPoint*>(const_cast<TMeshShape*>(Selected_));
  if (Owner) Owner->RepaintRect(f, UnionRect(point->Bounds(f), DirtyRect_));
  const TCtrlPoint c = Centre(hit);
  point->At(f).X = c.X;
  point->At(f).Y = c.Y;
  // The first repaint covers the old position, this one the new. DirtyRect_ already encloses the
  // unmoved corners of the point's triangles, so widening it by the new position covers their new
  // outlines too.
  if (Owner) Owner->RepaintRect(f, UnionRect(point->Bounds(f), DirtyRect_));
}

void TMorphMesh::AddOrPick(std::int16_t f, const TRect16& hit) {
  if (TCtrlPoint* p = FindPoint(f, hit)) {
    TogglePending(*p);
    return;
  }
  const TCtrlPoint c = Centre(hit);
  AddPoint(c.X, c.Y);
}

TCtrlPoint* TMorphMesh::AddPoint(std::int16_t x, std::int16_t y) {
  if (PointCount_ >= MaxPoints) return nullptr;
  // The first spare slot. Its block may still hold a deleted point's positions, so every frame is
  // written below.
  TCtrlPoint* head = Points[PointCount_];
  for (std::int16_t g = 0; g < Frames; ++g) {
    head->At(g).X = x;
    head->At(g).Y = y;
  }
  ++PointCount_;
  // No triangle uses a new point, so the frame its selection is taken at
  // does not matter: DirtyRect comes out empty at every frame.
  Select(0, *head);
  return head;
}

bool TMorphMesh::RemovePending(const TCtrlPoint* p) {
  for (int i = 0; i < PendingCount_; ++i) {
    if (Pending_.Vertex(i) == p) {
      // Keeps the picks contiguous and in order: removing the first of two moves the second into
      // A.
      for (int j = i; j + 1 < PendingCount_; ++j) Pending_.Vertex(j) = Pending_.Vertex(j + 1);
      --PendingCount_;
      return true;
    }
  }
  return false;
}

void TMorphMesh::TogglePending(TCtrlPoint& p) {
  RepaintEverywhere(p);
  if (RemovePending(&p)) return;
  // At most two picks are pending here, because the third completes a triangle and clears them in
  // the same call. They are three different points, since picking one again removes it.
  Pending_.Vertex(PendingCount_++) = &p;
  if (PendingCount_ == 3) {
    MakeTriangle(Pending_.A, Pending_.B, Pending_.C);
    PendingCount_ = 0;
  }
}

void TMorphMesh::MakeTriangle(TCtrlPoint* a, TCtrlPoint* b, TCtrlPoint* c) {
  // The corners may come in any order: with 1, 2, 3 stored, asking for 3, 1, 2 finds it and adds
  // nothing.
  if (FindTriangle(a, b, c)) return;
  if (TriangleCount_ >= MaxTriangles) return;
  Triangles[TriangleCount_] = TTriangle(a, b, c);
  RepaintEverywhere(Triangles[TriangleCount_]);
  ++TriangleCount_;
}

const TTriangle* TMorphMesh::FindTriangle(const TCtrlPoint* a, const TCtrlPoint* b, const TCtrlPoint* c) const {
  for (int i = 0; i < TriangleCount_; ++i) {
    const TTriangle& t = Triangles[i];
    if (t.Uses(a) && t.Uses(b) && t.Uses(c)) return &t;
  }
  return nullptr;
}

// Works in two stages: while triangles use the selected point, a call removes just those and keeps
// the point selected; the next call, finding none, removes the point itself.
void TMorphMesh::DeleteSelected() {
  if (Selected_ == &NoShape) return;
  const std::int16_t before = TriangleCount_;
  for (int i = 0; i < TriangleCount_;) {
    if (Triangles[i].Uses(Selected_)) {
      RepaintEverywhere(Triangles[i]);
      // The last triangle fills the gap, so i stays put to have that one tested as well. This
      // changes the triangle order.
      Triangles[i] = Triangles[TriangleCount_ - 1];
      --TriangleCount_;
    } else {
      ++i;
    }
  }
  if (TriangleCount_ != before) return;

  const int j = SlotOf(Selected_);
  if (j < 0) return;
  TCtrlPoint* point = Points[j];
  RepaintEverywhere(*point);
  // A pending point must stay a live point: take it out as a second pick would.
  RemovePending(point);
  Selected_ = &NoShape;
  --PointCount_;
  // Swapping keeps the removed block as the first spare slot for AddPoint. Heads stay where they
  // are in the store, so triangles remain valid, but the former last point now has slot j.
  std::swap(Points[j], Points[PointCount_]);
}

void TMorphMesh::Interpolate(std::int16_t from, std::int16_t to) {
  for (int i = 0; i < PointCount_; ++i) InterpolatePoint(i, from, to);
  if (Owner) Owner->RepaintFrames(from, to);
}

void TMorphMesh::InterpolatePoint(int i, std::int16_t from, std::int16_t to) {
  const int n = to - from;
  // With fewer than two steps between the ends there is no frame to fill in.
  if (n < 2) return;
  TCtrlPoint& head = *Points[i];
  for (int axis = 0; axis < 2; ++axis) {
    auto coord = [axis](TCtrlPoint& p) -> std::int16_t& { return axis == 0 ? p.X : p.Y; };
    const std::int16_t x0 = coord(head.At(from));
    const std::int16_t dx = Sub16(coord(head.At(to)), x0);
    const float slope = static_cast<float>(static_cast<double>(dx) / n);
    // The line's value at frame 0. Going from 100 at frame 2 to 200 at frame 6 gives slope 25 and
    // intercept 50, so frame 3 gets 3 × 25 + 50 = 125. The end frames are not written.
    const float intercept = static_cast<float>(static_cast<double>(x0) - static_cast<double>(from) * dx / n);
    for (int g = from + 1; g < to; ++g) {
      const double v = static_cast<double>(g) * static_cast<double>(slope) + static_cast<double>(intercept);
      coord(head.At(static_cast<std::int16_t>(g))) = Wrap16(Trunc32(v));
    }
  }
}

bool TMorphMesh::ReplaceTriangles(const std::vector<std::array<int, 3>>& corners, std::string* reason) {
  auto refuse = [reason](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (corners.size() > static_cast<std::size_t>(MaxTriangles))
    return refuse(std::to_string(corners.size()) + " triangles are more than " + std::to_string(MaxTriangles));
  std::set<std::array<int, 3>> sets;
  // All corners are checked before any triangle is written, which is what leaves the project
  // unchanged on a refusal.
  for (std::size_t t = 0; t < corners.size(); ++t) {
    std::array<int, 3> set = corners[t];
    for (int v : set)
      if (v < 0 || v >= PointCount_)
        return refuse("triangle " + std::to_string(t) + " refers to point " + std::to_string(v) +
                      ", but the project has " + std::to_string(PointCount_));
    // Sorting the copy puts repeated points side by side, as 4, 1, 4 becomes 1, 4, 4, and makes 2,
    // 0, 1 and 1, 2, 0 compare equal. The caller's order is still used when the triangles are
    // stored.
    std::sort(set.begin(), set.end());
    if (set[0] == set[1] || set[1] == set[2]) return refuse("triangle " + std::to_string(t) + " repeats a point");
    if (!sets.insert(set).second)
      return refuse("triangle " + std::to_string(t) + " has the same points as an earlier one");
  }
  for (std::size_t t = 0; t < corners.size(); ++t)
    Triangles[t] = TTriangle(Points[corners[t][0]], Points[corners[t][1]], Points[corners[t][2]]);
  TriangleCount_ = static_cast<std::int16_t>(corners.size());
  // DirtyRect_ was built from the old triangles, so the selection is taken again once the new ones
  // are in place.
  if (Selected_ != &NoShape) Select(0, *Selected_);
  if (Owner) Owner->RepaintFrames(0, Frames);
  return true;
}

}  // namespace quelvane

// A project with an owner that records what it is asked to repaint.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "project/MorphMesh.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane::test {

class RecordingOwner : public TMeshOwner {
 public:
  void RepaintFrames(std::int16_t from, std::int16_t to) override {
    Calls.push_back("frames " + std::to_string(from) + ".." + std::to_string(to));
  }
  void RepaintRect(std::int16_t f, const TRect16& r) override {
    Calls.push_back("rect " + std::to_string(f) + " " + Text(r));
  }
  // The shape's bounds at every frame of from .. to that a view can show.
  void RepaintShape(std::int16_t from, std::int16_t to, const TMeshShape& shape) override {
    std::string call = "shape " + std::to_string(from) + ".." + std::to_string(to);
    for (int f = from; f <= to && f < Frames; ++f) call += " " + Text(shape.Bounds(static_cast<std::int16_t>(f)));
    Calls.push_back(call);
  }
  static std::string Text(const TRect16& r) {
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + ")";
  }
  std::vector<std::string> Calls;
  std::int16_t Frames = 0;  // the project's
};

class MeshTest : public ::testing::Test {
 protected:
  void Make(std::int16_t frames) {
    Owner.Frames = frames;
    Build = MeshBuilder(frames, &Owner);
    Mesh = Build.Mesh.get();
  }

  // Adds a point at (x, y) in every frame, as a right press on empty space does.
  TCtrlPoint& Add(std::int16_t x, std::int16_t y) { return Build.Point(x, y); }
  // A right press on an existing point (at frame 0).
  void Pick(const TCtrlPoint& p) {
    const TCtrlPoint& pos = p.At(0);
    Mesh->AddOrPick(0,
                    TRect16{pos.X, pos.Y, static_cast<std::int16_t>(pos.X + 1), static_cast<std::int16_t>(pos.Y + 1)});
  }
  // A triangle made as the user makes one: three right presses.
  void Triangle(const TCtrlPoint& a, const TCtrlPoint& b, const TCtrlPoint& c) {
    Pick(a);
    Pick(b);
    Pick(c);
  }
  static void SetAt(TCtrlPoint& p, std::int16_t f, std::int16_t x, std::int16_t y) { MeshBuilder::Set(p, f, x, y); }

  RecordingOwner Owner;
  MeshBuilder Build{30, &Owner};
  TMorphMesh* Mesh = Build.Mesh.get();
};

}  // namespace quelvane::test

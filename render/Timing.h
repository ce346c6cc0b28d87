// How a run's time passes. A run of M output frames (M ≥ 2) samples the time
// t = j / (M − 1) at frame j, from 0 at the first frame to 1 at the last; the
// shape curve turns t into the time the mesh is sampled at (where the points
// are, for morph and warp), the colour curve into the dissolve's weight
// (morph only). The curves, for t from 0 to 1:
//
//   linear       t
//   ease-in      t²
//   ease-out     1 − (1 − t)²
//   ease-in-out  3t² − 2t³
//   sigmoid:K    (s(K·(t − ½)) − s(−K/2)) / (s(K/2) − s(−K/2)), s(x) = 1 / (1 + e^−x)
//
// Each is 0 at 0, 1 at 1 and rises in between; ease-in-out and sigmoid:K are
// symmetric (f(1 − t) = 1 − f(t)), and sigmoid:K is steeper in the middle the
// larger K (0 < K ≤ 100; near 0 it is close to linear). Linear keeps t as the
// exact fraction j / (M − 1); the others are rounded to a multiple of 2^−30.
// The Final colour's weight is ⌊c × 65536⌋ for the colour time c, so with
// M = N and linear timing frame j has the project's frame j and its weight
// j × 65536 / (N − 1), exactly as the project's own frames.
#pragma once

#include <cstdint>
#include <string>

#include "project/SampledMesh.h"

namespace quelvane {

enum class TCurveKind { Linear, EaseIn, EaseOut, EaseInOut, Sigmoid };

class TTimingCurve {
 public:
  static constexpr double MaxSteepness = 100;
  // The denominator of a curved time.
  static constexpr std::int64_t CurvedDen = std::int64_t{1} << 30;

  TTimingCurve() = default;
  static TTimingCurve Sigmoid(double steepness) { return TTimingCurve(TCurveKind::Sigmoid, steepness); }
  static TTimingCurve Of(TCurveKind kind) { return TTimingCurve(kind, 0); }

  TCurveKind Kind() const { return Kind_; }
  double Steepness() const { return Steepness_; }
  bool IsLinear() const { return Kind_ == TCurveKind::Linear; }
  // The curve's value at t, 0 ≤ t ≤ 1.
  double operator()(double t) const;
  // The curve at the time j / last (0 ≤ j ≤ last; last 0 counts as t = 0).
  TMeshTime At(std::int64_t j, std::int64_t last) const;
  // "linear", "ease-in", ..., "sigmoid:6".
  std::string Name() const;

  bool operator==(const TTimingCurve&) const = default;

 private:
  TTimingCurve(TCurveKind kind, double steepness) : Kind_(kind), Steepness_(steepness) {}

  TCurveKind Kind_ = TCurveKind::Linear;
  double Steepness_ = 0;
};

// A curve's name read back, or why it can't be.
struct TCurveParse {
  bool Ok = false;
  TTimingCurve Curve;
  std::string Reason;
};
TCurveParse ParseTimingCurve(const std::string& text);

// The dissolve weight of the Final colour, × 65536, at the colour time t.
std::int32_t DissolveWeight(TMeshTime t);

// A run's timing: how many output frames and the two curves.
struct TTiming {
  static constexpr int MinFrames = 2;
  static constexpr int MaxFrames = 100000;

  int Frames = 0;  // M; 0: the project's own N frames
  TTimingCurve Shape;
  TTimingCurve Colour;

  // M for a project of n frames.
  int FramesFor(int n) const { return Frames > 0 ? Frames : n; }
  // Whether frame j is the project's frame j, weight and all, for n frames.
  bool IsProjectTiming(int n) const { return FramesFor(n) == n && Shape.IsLinear() && Colour.IsLinear(); }
  bool operator==(const TTiming&) const = default;
};

// Output frame j of a run of m frames: the time its mesh is sampled at and
// the Final colour's weight.
struct TTimedFrame {
  TMeshTime Shape;
  std::int32_t Weight = 0;
};
TTimedFrame TimeOfFrame(const TTiming& timing, int j, int m);

}  // namespace quelvane

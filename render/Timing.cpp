/*
 * Works out when an output frame's mesh is sampled and how much the Final colour weighs.
 * TimeOfFrame puts the frame number through the shape and colour curves separately, At gives each
 * time as a fraction, and DissolveWeight scales the colour's. ParseTimingCurve and Name share one
 * table of names.
 */
#include "render/Timing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/Units.h"

namespace quelvane {
namespace {

double Logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

struct TNamedCurve {
  const char* Name;
  TCurveKind Kind;
};
constexpr TNamedCurve NamedCurves[] = {{"linear", TCurveKind::Linear},
                                       {"ease-in", TCurveKind::EaseIn},
                                       {"ease-out", TCurveKind::EaseOut},
                                       {"ease-in-out", TCurveKind::EaseInOut}};
constexpr char SigmoidPrefix[] = "sigmoid:";

}  // namespace

double TTimingCurve::operator()(double t) const {
  switch (Kind_) {
    case TCurveKind::Linear:
      return t;
    case TCurveKind::EaseIn:
      return t * t;
    case TCurveKind::EaseOut:
      return 1 - (1 - t) * (1 - t);
    case TCurveKind::EaseInOut:
      return t * t * (3 - 2 * t);
    case TCurveKind::Sigmoid: {
      const double k = Steepness_;
      // The logistic doesn't reach 0 and 1 at the ends: for K = 6 it runs from about 0.047 to
      // 0.953, so the result is shifted and stretched. K = 0 would make low equal high and divide
      // by zero.
      const double low = Logistic(-k / 2), high = Logistic(k / 2);
      return (Logistic(k * (t - 0.5)) - low) / (high - low);
    }
  }
  return t;
}

TMeshTime TTimingCurve::At(std::int64_t j, std::int64_t last) const {
  // The ends are given exactly, without rounding, and a last of 0 never gets to the division.
  if (last <= 0 || j <= 0) return {0, 1};
  if (j >= last) return {1, 1};
  if (IsLinear()) return {j, last};
  const double v = (*this)(static_cast<double>(j) / static_cast<double>(last));
  // Ease-in at 1/4 gives 0.0625, stored as 67108864 / 2^30.
  const auto num = static_cast<std::int64_t>(std::llround(v * static_cast<double>(CurvedDen)));
  return {std::clamp<std::int64_t>(num, 0, CurvedDen), CurvedDen};
}

std::string TTimingCurve::Name() const {
  if (Kind_ == TCurveKind::Sigmoid) {
    std::ostringstream out;
    out << SigmoidPrefix << Steepness_;
    return out.str();
  }
  for (const TNamedCurve& c : NamedCurves)
    if (c.Kind == Kind_) return c.Name;
  return "linear";
}

TCurveParse ParseTimingCurve(const std::string& text) {
  TCurveParse out;
  for (const TNamedCurve& c : NamedCurves)
    if (text == c.Name) {
      out.Ok = true;
      out.Curve = TTimingCurve::Of(c.Kind);
      return out;
    }
  const std::string prefix = SigmoidPrefix;
  if (text.compare(0, prefix.size(), prefix) == 0 || text == "sigmoid") {
    const std::string k = text.size() > prefix.size() ? text.substr(prefix.size()) : "";
    char* end = nullptr;
    const double steepness = k.empty() ? 0 : std::strtod(k.c_str(), &end);
    // strtod alone would also take signs, exponents and "inf", which the character test refuses;
    // the end test refuses "1.2.3". A bare "sigmoid" has an empty K and gets the same reason.
    if (k.empty() || end != k.c_str() + k.size() || k.find_first_not_of("0123456789.") != std::string::npos ||
        !(steepness > 0 && steepness <= TTimingCurve::MaxSteepness)) {
      out.Reason = "sigmoid needs a steepness above 0 and at most 100, as sigmoid:K, not '" + text + "'";
      return out;
    }
    out.Ok = true;
    out.Curve = TTimingCurve::Sigmoid(steepness);
    return out;
  }
  out.Reason = "unknown timing '" + text + "': expected linear, ease-in, ease-out, ease-in-out or sigmoid:K";
  return out;
}

// Rounds down: 1/3 gives 21845.
std::int32_t DissolveWeight(TMeshTime t) { return static_cast<std::int32_t>(t.Num * FIXED_ONE / t.Den); }

TTimedFrame TimeOfFrame(const TTiming& timing, int j, int m) {
  TTimedFrame out;
  out.Shape = timing.Shape.At(j, m - 1);
  out.Weight = DissolveWeight(timing.Colour.At(j, m - 1));
  return out;
}

}  // namespace quelvane

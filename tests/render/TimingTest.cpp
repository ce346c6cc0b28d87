/*
 * Checks the timing curves, their names, and the shape time and colour weight that an output frame
 * gets from them. The EveryCurve tests put each listed curve through the same questions: its ends,
 * its rise, its mirror image and its name read back. Single tests then fix some values and the
 * reasons given for refused names. The last group calls TimeOfFrame, which gives the shape time as
 * a fraction and the weight in parts of 65536, so its results are compared as integers with no
 * tolerance.
 */
#include "render/Timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quelvane {
namespace {

// Name is also the text given to the parser and expected back from the curve, so it must be
// spelled exactly as the curve spells itself.
struct CurveCase {
  const char* Name;
  TTimingCurve Curve;
  TTimingCurve Mirror;  // f(1 − t) = 1 − Mirror(t)
};

class EveryCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EveryCurve, RunsFromZeroToOneAndNeverFalls) {
  const TTimingCurve& c = GetParam().Curve;
  EXPECT_EQ(c(0.0), 0.0);
  // The curve as a double may miss 1 by a rounding error, but the fraction from At may not: there
  // the numerator must equal the denominator.
  EXPECT_NEAR(c(1.0), 1.0, 1e-15);
  // The times a run samples are exactly 0 and 1 at its ends.
  for (int last : {1, 2, 41, 99999}) {
    EXPECT_EQ(c.At(0, last).Num, 0);
    const TMeshTime end = c.At(last, last);
    EXPECT_EQ(end.Num, end.Den);
  }
  double before = 0;
  TMeshTime quantised{0, 1};
  constexpr int Steps = 4000;
  for (int j = 1; j <= Steps; ++j) {
    const double v = c(static_cast<double>(j) / Steps);
    // Equal neighbours are allowed, since a steep curve can be flat near its ends; only a fall is
    // an error.
    EXPECT_GE(v, before) << "at " << j << " of " << Steps;
    before = v;
    const TMeshTime t = c.At(j, Steps);
    // The fractions may have different denominators, so their values are compared and not their
    // numerators.
    EXPECT_GE(static_cast<long double>(t.Num) / t.Den, static_cast<long double>(quantised.Num) / quantised.Den);
    EXPECT_LE(t.Num, t.Den);
    quantised = t;
  }
}

// Symmetric curves are their own mirror; ease-in and ease-out each other's.
TEST_P(EveryCurve, MirrorsAsDocumented) {
  const TTimingCurve& c = GetParam().Curve;
  for (int j = 0; j <= 100; ++j) {
    const double t = j / 100.0;
    // For ease-in at t = 0.5 this reads 0.25 = 1 − 0.75, with ease-out as the mirror.
    EXPECT_NEAR(c(1 - t), 1 - GetParam().Mirror(t), 1e-12) << "t = " << t;
  }
}

TEST_P(EveryCurve, ItsNameReadsBackAsTheSameCurve) {
  const TCurveParse p = ParseTimingCurve(GetParam().Name);
  ASSERT_TRUE(p.Ok) << p.Reason;
  EXPECT_EQ(p.Curve, GetParam().Curve);
  EXPECT_EQ(p.Curve.Name(), GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EveryCurve,
    ::testing::Values(
        CurveCase{"linear", TTimingCurve(), TTimingCurve()},
        CurveCase{"ease-in", TTimingCurve::Of(TCurveKind::EaseIn), TTimingCurve::Of(TCurveKind::EaseOut)},
        CurveCase{"ease-out", TTimingCurve::Of(TCurveKind::EaseOut), TTimingCurve::Of(TCurveKind::EaseIn)},
        CurveCase{"ease-in-out", TTimingCurve::Of(TCurveKind::EaseInOut), TTimingCurve::Of(TCurveKind::EaseInOut)},
        CurveCase{"sigmoid:0.5", TTimingCurve::Sigmoid(0.5), TTimingCurve::Sigmoid(0.5)},
        CurveCase{"sigmoid:10", TTimingCurve::Sigmoid(10), TTimingCurve::Sigmoid(10)},
        CurveCase{"sigmoid:100", TTimingCurve::Sigmoid(100), TTimingCurve::Sigmoid(100)}),
    [](const auto& test_info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so "sigmoid:0.5" becomes
      // "sigmoid_0_5".
      for (char ch : std::string(test_info.param.Name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(TimingCurves, HaveTheirDocumentedValues) {
  EXPECT_DOUBLE_EQ(TTimingCurve::Of(TCurveKind::EaseIn)(0.5), 0.25);
  EXPECT_DOUBLE_EQ(TTimingCurve::Of(TCurveKind::EaseOut)(0.5), 0.75);
  // This is 3t² − 2t³ at ¼: 0.1875 − 0.03125.
  EXPECT_DOUBLE_EQ(TTimingCurve::Of(TCurveKind::EaseInOut)(0.25), 0.15625);
  EXPECT_DOUBLE_EQ(TTimingCurve::Sigmoid(10)(0.5), 0.5);
  // Steeper in the middle the larger K; close to linear for a small K.
  EXPECT_LT(TTimingCurve::Sigmoid(4)(0.3), 0.3);
  // Below the middle the curve runs under the straight line, so a steeper one gives the smaller
  // value at 0.3.
  EXPECT_LT(TTimingCurve::Sigmoid(12)(0.3), TTimingCurve::Sigmoid(4)(0.3));
  EXPECT_NEAR(TTimingCurve::Sigmoid(0.01)(0.3), 0.3, 1e-4);
}

TEST(TimingCurves, RefuseWhatTheyDoNotKnowAndSayWhy) {
  struct Bad {
    const char* Text;
    const char* Says;
  };
  // Upper case counts as a different name, and K must be plain decimal digits: 1e1 is refused
  // although it would be 10 and in range. Each text is only a part of the reason, so the rest of
  // the wording may change.
  for (const Bad& b :
       {Bad{"cubic", "unknown timing 'cubic'"}, Bad{"", "unknown timing ''"}, Bad{"Linear", "unknown timing"},
        Bad{"sigmoid", "as sigmoid:K"}, Bad{"sigmoid:", "as sigmoid:K"}, Bad{"sigmoid:0", "above 0"},
        Bad{"sigmoid:-3", "above 0"}, Bad{"sigmoid:101", "at most 100"}, Bad{"sigmoid:5x", "not 'sigmoid:5x'"},
        Bad{"sigmoid:1e1", "sigmoid:K"}, Bad{"sigmoid:nan", "sigmoid:K"}}) {
    const TCurveParse p = ParseTimingCurve(b.Text);
    EXPECT_FALSE(p.Ok) << b.Text;
    EXPECT_NE(p.Reason.find(b.Says), std::string::npos) << b.Text << ": " << p.Reason;
  }
}

TEST(Timing, LinearWithTheProjectsFramesGivesTheProjectsWeights) {
  const TTiming timing;
  for (int n = 2; n <= 42; ++n)
    for (int j = 0; j < n; ++j) {
      const TTimedFrame f = TimeOfFrame(timing, j, timing.FramesFor(n));
      // The integer division rounds down: frame 1 of 4 gets 65536 / 3 = 21845.
      EXPECT_EQ(f.Weight, j * 65536 / (n - 1)) << j << " of " << n;
      // The shape time lands on keyframe j.
      EXPECT_EQ(f.Shape.Num * (n - 1), std::int64_t{j} * f.Shape.Den) << j << " of " << n;
    }
}

TEST(Timing, TwiceTheFramesLandEveryOtherOneOnAKeyframe) {
  TTiming timing;
  for (int n : {2, 3, 30, 42}) {
    // For three keyframes this gives five frames, and frame 2 falls at 2 / 4, which is keyframe 1.
    timing.Frames = 2 * n - 1;
    // Starts below zero because the first weight is 0 and must still count as a rise.
    std::int32_t before = -1;
    for (int j = 0; j < timing.Frames; ++j) {
      const TTimedFrame f = TimeOfFrame(timing, j, timing.Frames);
      EXPECT_GT(f.Weight, before);
      before = f.Weight;
      if (j % 2 == 0) {
        EXPECT_EQ(f.Shape.Num * (n - 1), std::int64_t{j / 2} * f.Shape.Den);
      }
    }
    EXPECT_EQ(before, 65536);
  }
}

TEST(Timing, ColourAndShapeCurvesActApart) {
  TTiming timing;
  timing.Frames = 9;
  timing.Colour = TTimingCurve::Of(TCurveKind::EaseIn);
  const TTimedFrame mid = TimeOfFrame(timing, 4, 9);
  EXPECT_EQ(mid.Weight, 16384);  // (½)² of 65536
  // The colour curve leaves the shape time at ½.
  EXPECT_EQ(mid.Shape.Num * 2, mid.Shape.Den);
  EXPECT_TRUE(TTiming().IsProjectTiming(30));
  // The count of 9 matches, so it is the colour curve that makes this timing not the project's
  // own.
  EXPECT_FALSE(timing.IsProjectTiming(9));
}

}  // namespace
}  // namespace quelvane

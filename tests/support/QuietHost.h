// A generator host that allocates nothing, for tests that count or fail
// allocations or writes: it keeps only the Generating count and the timers.
#pragma once

#include "render/FrameGenerator.h"

namespace quelvane::test {

class QuietHost : public TGeneratorHost {
 public:
  QuietHost(std::int16_t width, std::int16_t height) : Result(width, height) {}
  TDib* ResultPicture() override { return &Result; }
  void SetTimer(int, int) override { ++Timers; }
  void KillTimer(int) override { --Timers; }
  void UpdateCaption(std::int16_t, std::int16_t) override {}
  void InvalidateMeshRect(const TRect16&) override {}
  void InvalidateAll() override {}
  void ChangeGenerating(int delta) override { Generating += delta; }
  TDib24 Result;
  int Generating = 0;
  int Timers = 0;
};

}  // namespace quelvane::test

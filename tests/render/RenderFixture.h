// Pictures for renderer tests, and the shared mesh builder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "image/Dib.h"
#include "project/MorphMesh.h"
#include "render/MorphRenderer.h"
#include "tests/support/MeshBuilder.h"

namespace quelvane::test {

// A picture whose every pixel has one colour.
inline std::unique_ptr<TDib24> Solid(std::int16_t w, std::int16_t h, TRgb c) {
  auto dib = std::make_unique<TDib24>(w, h);
  for (std::int16_t y = 0; y < h; ++y)
    for (std::int16_t x = 0; x < w; ++x) dib->WritePixel(x, y, c);
  dib->BitsChanged = 0;
  return dib;
}

// A picture whose pixel (x, y) is (x, y, seed) in blue, green, red, stored rows.
inline std::unique_ptr<TDib24> Gradient(std::int16_t w, std::int16_t h, std::uint8_t seed = 0) {
  auto dib = std::make_unique<TDib24>(w, h);
  for (std::int16_t y = 0; y < h; ++y)
    for (std::int16_t x = 0; x < w; ++x)
      dib->WritePixel(x, y, TRgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), seed});
  dib->BitsChanged = 0;
  return dib;
}

// A 24-bit picture that draws through the virtual accessors and counts the reads.
class CountingDib : public TDib24 {
 public:
  using TDib24::TDib24;
  TRgb ReadPixel(std::int16_t x, std::int16_t y) const override {
    ++Reads;
    return TDib24::ReadPixel(x, y);
  }
  mutable long Reads = 0;
};

}  // namespace quelvane::test

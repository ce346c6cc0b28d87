// How the renderer maps a Result pixel back into the Start and Final pictures.
#pragma once

#include <cstdint>
#include <string_view>

namespace quelvane {

enum class TArithmetic : std::uint8_t {
  // The exact image of the pixel's top-left corner under the triangle's
  // affine map, to within 2^-17 of a source pixel (render/PreciseMap.h).
  Precise,
  // Six per-triangle coefficients truncated to whole numbers, as the frames
  // were first made: byte for byte the old frames, but the picture drifts by
  // up to tens of pixels across large triangles.
  Original,
};

// "precise" and "original", as the command line and the settings spell them.
constexpr std::string_view ArithmeticName(TArithmetic a) { return a == TArithmetic::Original ? "original" : "precise"; }

// False, with nothing changed, for any other word.
constexpr bool ParseArithmetic(std::string_view name, TArithmetic& out) {
  if (name == "precise") {
    out = TArithmetic::Precise;
  } else if (name == "original") {
    out = TArithmetic::Original;
  } else {
    return false;
  }
  return true;
}

}  // namespace quelvane

/*
 * Reduces a 24-bit colour to a palette index by comparing what each channel has left over its
 * level with a threshold from a shuffled table of 0 to 255.
 */
#include "image/DitherNoise.h"

#include <cstdlib>
#include <utility>

namespace quelvane {

TDitherNoise::TDitherNoise(std::function<int()> rand) : Rand(rand ? std::move(rand) : [] { return std::rand(); }) {
  Count = static_cast<std::int16_t>(Rand() % 256);
  for (int i = 0; i < 256; ++i) Table[i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 256; ++i) std::swap(Table[i], Table[Rand() % 256]);
}

std::uint8_t TDitherNoise::Next() {
  if (Count != 0) return Table[Count--];
  // A count of 0 would hand out entry 0 again.
  do {
    Count = static_cast<std::int16_t>(Rand() % 256);
  } while (Count == 0);
  return Table[0];
}

TDitherNoise& TDitherNoise::Instance() {
  static TDitherNoise noise;
  return noise;
}

std::uint8_t DitherIndex(const TRgb& rgb, std::uint8_t r) {
  int index = (rgb.Red & 0xE0) + ((rgb.Green & 0xE0) >> 3) + (rgb.Blue >> 6);
  // Red 100 is level 3 and leaves 100 × 8 − 768 = 32, so thresholds below 32 raise it.
  if (rgb.Red < 0xE0 && static_cast<std::uint8_t>(rgb.Red * 8) > r) index += 0x20;
  if (rgb.Green < 0xE0 && static_cast<std::uint8_t>(rgb.Green * 8) > r) index += 0x04;
  if (rgb.Blue < 0xC0 && static_cast<std::uint8_t>(rgb.Blue * 4) > r) index += 0x01;
  return static_cast<std::uint8_t>(index);
}

std::uint8_t DitherIndex(const TRgb& rgb) { return DitherIndex(rgb, TDitherNoise::Instance().Next()); }

}  // namespace quelvane

// Reads a fuzzer's bytes as a sequence of small numbers; past the end every
// number is the lowest its range allows, so any input means something.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quelvane::fuzz {

class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}

  std::uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() { return std::uint32_t{U16()} | std::uint32_t{U16()} << 16; }
  bool Bool() { return Byte() & 1; }
  // A number in lo .. hi (inclusive), from as few bytes as the range needs.
  int Range(int lo, int hi) {
    const auto span = static_cast<std::uint32_t>(hi - lo) + 1;
    const std::uint32_t raw = span <= 0x100 ? Byte() : span <= 0x10000 ? U16() : U32();
    return lo + static_cast<int>(raw % span);
  }
  std::size_t Left() const { return Size - Pos; }

 private:
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos = 0;
};

// Cheap, well-spread bytes for picture contents from a seed taken from the input.
class TNoise {
 public:
  explicit TNoise(std::uint32_t seed) : State(seed * 2654435761u + 0x9E3779B9u) {}
  std::uint8_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return static_cast<std::uint8_t>(State >> 24);
  }

 private:
  std::uint32_t State;
};

}  // namespace quelvane::fuzz

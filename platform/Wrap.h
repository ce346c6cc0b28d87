// Fixed-width arithmetic that wraps like the 16-bit and 32-bit registers the
// program's numbers were designed for. Signed overflow is undefined in C++, so
// every wrapping step goes through unsigned arithmetic here.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quelvane {

// Low 16 bits as a signed number.
constexpr std::int16_t Wrap16(std::int64_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(v)));
}

// Low 32 bits as a signed number.
constexpr std::int32_t Wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

constexpr std::int32_t Add32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t Sub32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t Mul32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

constexpr std::int64_t Add64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

constexpr std::int16_t Add16(std::int16_t a, std::int16_t b) { return Wrap16(std::int32_t{a} + b); }
constexpr std::int16_t Sub16(std::int16_t a, std::int16_t b) { return Wrap16(std::int32_t{a} - b); }

// Arithmetic right shift (rounds toward minus infinity); well defined since C++20.
constexpr std::int32_t Sar32(std::int32_t v, int bits) { return v >> bits; }

// Truncating 32-bit division. The one quotient that does not fit, INT32_MIN / -1,
// wraps to INT32_MIN; a zero divisor is the caller's to avoid.
constexpr std::int32_t Div32(std::int32_t a, std::int32_t b) {
  if (b == -1) return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
  return a / b;
}

// Floating point to int32, rounding toward zero. A value outside the int32
// range, or NaN, gives INT32_MIN, as the x86 conversion instructions do.
template <typename F>
constexpr std::int32_t Trunc32(F v) {
  if (!(v > F(-2147483649.0L) && v < F(2147483648.0L))) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace quelvane

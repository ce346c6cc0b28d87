// What the generator is doing, and its timer.
#pragma once

#include <cstdint>

namespace quelvane {

constexpr std::int16_t MODE_IDLE = 1;
// 2 and 3 are the views' own modes, dragging and playing.
constexpr std::int16_t MODE_MORPH = 4;
constexpr std::int16_t MODE_WARP = 5;

constexpr int GENERATOR_TIMER_ID = 13;
constexpr int GENERATOR_INTERVAL_MS = 25;

}  // namespace quelvane

// What an animation window is doing, and the generator's timer.
#pragma once

#include <cstdint>

namespace quelvane {

constexpr std::int16_t MODE_IDLE = 1;
constexpr std::int16_t MODE_DRAG = 2;
constexpr std::int16_t MODE_PLAY = 3;
constexpr std::int16_t MODE_MORPH = 4;
constexpr std::int16_t MODE_WARP = 5;

constexpr int GENERATOR_TIMER_ID = 13;
constexpr int GENERATOR_INTERVAL_MS = 25;

}  // namespace quelvane

#include "rules/slotdraws.h"

#include <chrono>
#include <cstdint>

void ClockSeededDraws::reseed()
{
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    m_engine.seed(seed);
}

float ClockSeededDraws::next()
{
    // The top 24 bits fill a float's mantissa exactly, so the result can never round up to 1,
    // as std::generate_canonical<float> can.
    constexpr float unit = 1.0f / 16777216.0f;
    return static_cast<float>(m_engine() >> 8) * unit;
}

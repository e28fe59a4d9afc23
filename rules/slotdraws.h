#pragma once

#include <random>

// Where the deal's random numbers come from, so that a test can feed it a fixed sequence.
class SlotDraws
{
public:
    virtual ~SlotDraws() = default;

    virtual void reseed() = 0;
    // Uniform in [0, 1); never 1.
    virtual float next() = 0;
};

// The game's own source: re-seeded from a nanosecond clock at every deal, so that no two
// deals share a seed.
class ClockSeededDraws final : public SlotDraws
{
public:
    void reseed() override;
    float next() override;

private:
    std::mt19937 m_engine;
};

#pragma once

#include <cstdint>

// The score of the test in progress. Attempts and Turns always move together: Attempts is
// what the player is shown and what the rating divides by, Turns is what ends the test.
class TestRecord
{
public:
    static constexpr int turnsPerTest = 20;

    std::int16_t Finds = 0;
    std::int16_t Attempts = 0;
    std::int16_t Turns = 0;

    void reset();

    // Each returns false, leaving the record as it was, where a counter would pass its range.
    [[nodiscard]] bool countChoice();
    [[nodiscard]] bool countFind();

    // Finds out of Attempts, as a percentage; only meaningful once a choice has been counted.
    double rating() const;
};

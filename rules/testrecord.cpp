/*
 * Counts choices and finds in 16-bit counters that refuse to step past 32767.
 */
#include "rules/testrecord.h"

#include <limits>

namespace {

bool canStep(std::int16_t counter)
{
    return counter < std::numeric_limits<std::int16_t>::max();
}

}

void TestRecord::reset()
{
    Turns = 0;
    Finds = 0;
    Attempts = 0;
}

bool TestRecord::countChoice()
{
    // Both are tested before either moves, so a refusal cannot leave Attempts and Turns apart.
    if (!canStep(Attempts) || !canStep(Turns))
        return false;
    ++Attempts;
    ++Turns;
    return true;
}

bool TestRecord::countFind()
{
    if (!canStep(Finds))
        return false;
    ++Finds;
    return true;
}

double TestRecord::rating() const
{
    return static_cast<double>(Finds) / static_cast<double>(Attempts) * 100.0;
}

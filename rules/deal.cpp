#include "rules/deal.h"

#include "rules/slotdraws.h"

#include <cmath>

namespace Deal {

int slotFromDraw(float draw)
{
    return static_cast<int>(std::floor(static_cast<double>(draw) * slotCount + 1.0));
}

Slots drawSlots(SlotDraws &draws, const std::function<void()> &yield)
{
    Slots drawn;
    for (int &slot : drawn)
        slot = slotFromDraw(draws.next());

    while (drawn[1] == drawn[0]) {
        drawn[1] = slotFromDraw(draws.next());
        yield();
    }
    // The last card is always drawn again at least once, whether or not it already differed.
    do {
        drawn[2] = slotFromDraw(draws.next());
        yield();
    } while (drawn[2] == drawn[1] || drawn[2] == drawn[0]);
    return drawn;
}

}

#include "test/deal.h"

#include "test/slotdraws.h"

#include <cmath>

namespace Deal {

int slotFromDraw(float draw)
{
    return static_cast<int>(std::floor(static_cast<double>(draw) * slotCount + 1.0));
}

Slots drawSlots(SlotDraws &draws, const std::function<void()> &yield)
{
    Slots slots;
    for (int &slot : slots)
        slot = slotFromDraw(draws.next());

    while (slots[1] == slots[0]) {
        slots[1] = slotFromDraw(draws.next());
        yield();
    }
    // The last card is always drawn again at least once, whether or not it already differed.
    do {
        slots[2] = slotFromDraw(draws.next());
        yield();
    } while (slots[2] == slots[1] || slots[2] == slots[0]);
    return slots;
}

}

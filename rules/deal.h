#pragma once

#include <array>
#include <functional>

class SlotDraws;

// Where the three cards go at a deal: each of the six orders is equally likely.
namespace Deal {

constexpr int slotCount = 3;

// Slot numbers 1 to 3, in the order Queen, Joker1, Joker2.
using Slots = std::array<int, slotCount>;

int slotFromDraw(float draw);

// Draws a slot for each card, in card order, drawing again until they differ. The yield runs
// after every draw taken again, to let pending window events through.
Slots drawSlots(SlotDraws &draws, const std::function<void()> &yield);

}

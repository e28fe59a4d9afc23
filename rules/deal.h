#pragma once

#include <QPoint>

#include <array>
#include <functional>

class SlotDraws;

// Where the three cards go at a deal: each of the six orders is equally likely.
namespace Deal {

constexpr int slotCount = 3;

// Slot numbers 1 to 3, in the order Queen, Joker1, Joker2.
using Slots = std::array<int, slotCount>;

// Top-left corner of slots 1 to 3, in twips.
constexpr std::array<QPoint, slotCount> slotCorners{{{2640, 2640}, {5040, 2640}, {7440, 2640}}};

constexpr QPoint slotCorner(int slot)
{
    return slotCorners[static_cast<std::size_t>(slot - 1)];
}

int slotFromDraw(float draw);

// Draws a slot for each card, in card order, drawing again until they differ. The yield runs
// after every draw taken again, to let pending window events through.
Slots drawSlots(SlotDraws &draws, const std::function<void()> &yield);

}

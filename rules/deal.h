#pragma once

#include <array>
#include <chrono>
#include <functional>

class SlotDraws;

// Where the three cards go at a deal: each of the six orders is equally likely.
namespace Deal {

constexpr int slotCount = 3;

// The three cards in deal order: the Queen hides the Perp, either Joker is a miss.
enum Card { Queen, Joker1, Joker2 };
// Their names, in deal order.
inline constexpr std::array<const char *, slotCount> cardNames{"Queen", "Joker1", "Joker2"};

// Slot numbers 1 to 3, in deal order.
using Slots = std::array<int, slotCount>;

// A choice is followed by a deal after this delay.
inline constexpr std::chrono::milliseconds redealDelay{750};

int slotFromDraw(float draw);

// Draws a slot for each card, in card order, drawing again until they differ. The yield runs
// after every draw taken again, to let pending window events through.
Slots drawSlots(SlotDraws &draws, const std::function<void()> &yield);

}

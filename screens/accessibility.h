#pragma once

// Accessible interfaces that tell a screen reader only what a sighted player sees: a card is
// known by the slot it lies in, and the controls of a window are read in the order they stand
// on screen, so neither a name nor the order of the cards tells which one is the Queen.
namespace Accessibility {

void install();

}

#pragma once

// Accessible interfaces that tell a screen reader only what a sighted player sees: it meets one
// object for each slot of the test screen, standing for whichever card lies there, and the
// controls of a window in the order they stand on screen. No name, id, state or order tells
// which card is the Queen.
namespace Accessibility {

void install();

}

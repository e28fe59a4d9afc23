#pragma once

#include "rules/deal.h"

#include <array>

// Where the screens' windows and controls lie, in twips (1/1440 inch), as their forms give them:
// the screens lay themselves out from here (through screens/twips.h), and the tests that play
// the real program find the controls by the same numbers (e2e/tools/facts.cpp). Plain numbers,
// so that a program built for the machine that runs the tests reads them whatever the game is
// built for.
namespace Layout {

inline constexpr int twipsPerPixel = 15;

constexpr int toPixels(int twips)
{
    return twips / twipsPerPixel;
}

struct Point
{
    int left;
    int top;
};

struct Size
{
    int width;
    int height;
};

struct Rect
{
    int left;
    int top;
    int width;
    int height;
};

// The inner width of both windows.
inline constexpr int windowWidth = 11880;

// The menu screen, each control named as the control it places.
namespace Menu {

inline constexpr int height = 8595;
inline constexpr Rect Command1{5160, 3960, 1695, 735};
inline constexpr Rect Exit{5160, 5160, 1695, 735};

}

// The test screen's inner area, below its menu bar.
namespace Test {

inline constexpr int height = 8310;
// The rating, above the row of cards.
inline constexpr Rect Percent{3000, 360, 6975, 495};
// The result, below the row.
inline constexpr Rect Wins{3600, 5400, 4215, 2415};
// The instructions, over the cards.
inline constexpr Rect Frame1{1560, 2400, 7695, 4215};
inline constexpr Rect Starttestbutton{4920, 6600, 2055, 495};
inline constexpr Rect Restart{2760, 6960, 1575, 495};
inline constexpr Rect Exitprog{7920, 6960, 1575, 495};

// A card as the built-in face-down picture draws it; a picture file gives its card its own size.
inline constexpr Size card{1605, 2190};

// Top-left corner of slots 1 to 3. The cards' design positions are slots 1 to 3 in deal order,
// so an undealt screen shows the Queen in slot 1.
inline constexpr std::array<Point, Deal::slotCount> slotCorners{{{2640, 2640}, {5040, 2640}, {7440, 2640}}};

constexpr Point slotCorner(int slot)
{
    return slotCorners[static_cast<std::size_t>(slot - 1)];
}

}

}

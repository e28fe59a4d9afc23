#pragma once

#include "rules/deal.h"

#include <QPoint>

#include <array>

// What the screens' layouts share, in twips.
namespace Layout {

// The inner width of both windows.
inline constexpr int windowWidth = 11880;

// Top-left corner of slots 1 to 3 on the test screen. The cards' design positions are slots
// 1 to 3 in deal order, so an undealt screen shows the Queen in slot 1.
inline constexpr std::array<QPoint, Deal::slotCount> slotCorners{{{2640, 2640}, {5040, 2640}, {7440, 2640}}};

constexpr QPoint slotCorner(int slot)
{
    return slotCorners[static_cast<std::size_t>(slot - 1)];
}

}

/*
 * Turns twips into Qt's pixel types, passing each number on its own through Layout::toPixels.
 */
#pragma once

#include "screens/layout.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// The layout's places, given in twips, as the widgets take them: in pixels.
namespace Twips {

constexpr QPoint point(const Layout::Point &twips)
{
    return {Layout::toPixels(twips.left), Layout::toPixels(twips.top)};
}

constexpr QSize size(const Layout::Size &twips)
{
    return {Layout::toPixels(twips.width), Layout::toPixels(twips.height)};
}

constexpr QRect rect(int left, int top, int width, int height)
{
    // Width and height are converted themselves, not taken between converted edges, so a right
    // edge may differ from toPixels(left + width).
    return {Layout::toPixels(left), Layout::toPixels(top), Layout::toPixels(width), Layout::toPixels(height)};
}

constexpr QRect rect(const Layout::Rect &twips)
{
    return rect(twips.left, twips.top, twips.width, twips.height);
}

}

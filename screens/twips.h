#pragma once

#include <QPoint>
#include <QRect>

// Layouts are given in twips, 1/1440 inch, at 15 twips to the pixel.
namespace Twips {

constexpr int perPixel = 15;

constexpr int toPixels(int twips)
{
    return twips / perPixel;
}

constexpr QPoint point(const QPoint &twips)
{
    return {toPixels(twips.x()), toPixels(twips.y())};
}

constexpr QPoint point(int left, int top)
{
    return point(QPoint(left, top));
}

constexpr QRect rect(int left, int top, int width, int height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

}

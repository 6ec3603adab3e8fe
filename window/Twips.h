#pragma once

#include <QRect>
#include <QSize>

// The window's geometry is given in twips: 1440 to the inch, 15 to a pixel at 96 dpi. Edges are
// rounded one by one, so controls that touch in twips still touch in pixels.
namespace twips {

constexpr int kPerPixel = 15;

constexpr int toPixels(int t)
{
    return (t >= 0 ? t + kPerPixel / 2 : t - kPerPixel / 2) / kPerPixel;
}

inline QRect rect(int left, int top, int width, int height)
{
    const int x = toPixels(left);
    const int y = toPixels(top);
    return QRect(x, y, toPixels(left + width) - x, toPixels(top + height) - y);
}

inline QSize size(int width, int height)
{
    return QSize(toPixels(width), toPixels(height));
}

} // namespace twips

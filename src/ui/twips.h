#pragma once

// The windows are laid out in twips, 15 to the pixel. A pixel here is a
// logical one; Qt scales those on screens of other densities. Rounded to the
// nearest pixel: the main window's outer height lies between two.

#include <QRect>
#include <QtGlobal>

constexpr int twipsPerPixel = 15;

constexpr int px(int twips)
{
    return qRound(twips / double(twipsPerPixel));
}

constexpr QRect twips(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

/*
 * Computes the integer coordinates and sizes that the drawing code passes on to the device
 * context. The functions keep no state and can be called in any order. Limits for tiny boxes,
 * small scales and extreme coordinates are applied here.
 */
#include "model/object/ObjectDrawRecipes.h"

#include "model/core/Coordinates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

POINT PathEllipsePoint(POINT first, POINT second, int degrees) {
    // From (0,0) to (20,10) the halves are 10 and 5; 0 degrees gives (10,10), the bottom, and 90
    // gives (20,5), the right.
    const int rx = int((second.x - first.x) * 0.5);
    const int ry = int((second.y - first.y) * 0.5);
    const double angle = degrees * (std::numbers::pi / 180.0);
    return POINT{first.x + rx + int(rx * std::sin(angle)),
                 first.y + ry + int(ry * std::cos(angle))};
}

RECT PlaceholderFrame(const RECT& box) {
    RECT frame = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    frame.right = std::max(frame.right, box.left + 2);
    frame.bottom = std::max(frame.bottom, box.top + 2);
    return frame;
}

void PlaceholderFontHeights(double scale, int& bigHeight, int& smallHeight) {
    if (scale == 1.0) {
        bigHeight = kPlaceholderBigHeight;
        smallHeight = kPlaceholderSmallHeight;
        return;
    }
    // Scale 0.5 gives 10 and 6. The minimum of 1 matters because a font height of 0 would select
    // the default size.
    bigHeight = std::max(1, int(scale * kPlaceholderBigHeight + 0.5));
    smallHeight = std::max(1, int(scale * kPlaceholderSmallHeight + 0.5));
}

RECT OrderBadgeRect(const RECT& box) {
    const int half = kOrderBadgeSize / 2;
    // The centre taken in 64 bits: a damaged file's box may span the range.
    const int left = SaturateCoordinate(box.left + (int64_t(box.right) - box.left) / 2 - half);
    const int top = SaturateCoordinate(box.top + (int64_t(box.bottom) - box.top) / 2 - half);
    return RECT{left, top, left + kOrderBadgeSize, top + kOrderBadgeSize};
}

// Boxes that do not meet give a right below the left or a bottom below the top, which IsEmptyBox
// detects.
RECT ClipToPage(const RECT& box, const RECT& page) {
    return RECT{std::max(box.left, page.left), std::max(box.top, page.top),
                std::min(box.right, page.right), std::min(box.bottom, page.bottom)};
}

RECT SquareRectFromDrawPoints(const POINT* points, bool grow) {
    const int extra = grow ? 1 : 0;
    return RECT{points[0].x, points[0].y, SaturatingAdd(points[2].x, extra),
                SaturatingAdd(points[2].y, extra)};
}

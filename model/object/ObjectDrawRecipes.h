// The integer recipes of object drawing, apart from any device context so
// that their numbers can be checked on their own: the ellipse of a point
// list, the placeholder's frame and font heights, the order badge's square,
// the clip of a device box against the page and the fill rectangle of a
// square-cornered rectangle.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

// The ellipse drawn for flags 3 and 4 of a point list: the point at `degrees`
// on the ellipse inscribed in the box from `first` to `second`, every half
// and offset truncated toward zero.
POINT PathEllipsePoint(POINT first, POINT second, int degrees);
// The ellipse is a move to 0 degrees and lines every 8 degrees up to 360.
inline constexpr int kPathEllipseStep = 8;

// The placeholder's frame: the box shrunk by 1, at least 2 wide and high
// from the box's own left and top.
RECT PlaceholderFrame(const RECT& box);
// The caption and detail font heights at the view's x scale.
void PlaceholderFontHeights(double scale, int& bigHeight, int& smallHeight);
inline constexpr int kPlaceholderBigHeight = 20;
inline constexpr int kPlaceholderSmallHeight = 12;
inline constexpr int kPlaceholderLineGap = 5;

// The 30 x 30 badge centred on the box by truncated halves.
RECT OrderBadgeRect(const RECT& box);
inline constexpr int kOrderBadgeSize = 30;

// The device box cut to the page clip rectangle.
RECT ClipToPage(const RECT& box, const RECT& page);
inline bool IsEmptyBox(const RECT& box) {
    return box.right <= box.left || box.bottom <= box.top;
}

// The rectangle call of a square-cornered rectangle from its first draw
// point to its third, one pixel larger to the right and bottom when `grow`.
RECT SquareRectFromDrawPoints(const POINT* points, bool grow);

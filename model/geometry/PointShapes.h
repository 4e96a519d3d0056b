// What the shapes kept as a list of points (polygon, path) share: moving
// the points so that the box is centred on the origin, scaling them to a
// new size, and the single-precision centre values.
#pragma once

#include "model/core/Coordinates.h"
#include "platform/base/Collections.h"
#include "platform/base/Geometry.h"

#include <algorithm>
#include <cstdint>

// The value as a float holds it: the centre values are kept so.
inline double RoundToSingle(double value) {
    return double(float(value));
}

// Moves the points and the box so that the box's centre is the origin;
// returns the old centre.
inline POINT RecenterPoints(CArray<POINT, POINT&>& points, RECT& box) {
    const POINT centre{TruncateCoordinate(box.left + ((long long)box.right - box.left) * 0.5),
                       TruncateCoordinate(box.top + ((long long)box.bottom - box.top) * 0.5)};
    for (POINT& point : points) {
        point.x = SaturateCoordinate((long long)point.x - centre.x);
        point.y = SaturateCoordinate((long long)point.y - centre.y);
    }
    box.left = SaturateCoordinate((long long)box.left - centre.x);
    box.right = SaturateCoordinate((long long)box.right - centre.x);
    box.top = SaturateCoordinate((long long)box.top - centre.y);
    box.bottom = SaturateCoordinate((long long)box.bottom - centre.y);
    return centre;
}

// Scales the points from the shape's current extents to the new size (the
// size's bits read as unsigned, as the callers pass them).
inline void ScalePoints(CArray<POINT, POINT&>& points, int width, int height, int currentWidth,
                        int currentHeight) {
    const double scaleX = double(uint32_t(width)) / currentWidth;
    const double scaleY = double(uint32_t(height)) / currentHeight;
    for (POINT& point : points) {
        point.x = TruncateCoordinate(scaleX * point.x);
        point.y = TruncateCoordinate(scaleY * point.y);
    }
}

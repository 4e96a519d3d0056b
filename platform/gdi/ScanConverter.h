// Aliased polygon filling straight into spans, without a coverage mask.
// It samples exactly as Cairo's aliased rasteriser does (24.8 fixed point,
// each row at its centre less 1/256, edges stepped by exact floored
// division), so a shape filled here covers the same pixels as one filled
// through a Cairo mask; FillCoverage uses it where that equality holds.
#pragma once

#include "platform/gdi/Coverage.h"

#include <algorithm>
#include <vector>

// Cairo keeps coordinates in 24.8 fixed point; beyond this they wrap.
inline constexpr double kCoordinateLimit = 4.0e6;

inline double ClampCoordinate(double value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

// Fills the figures' outlines, every figure closed, on a surface whose
// top-left device pixel is (originX, originY) and which is `width` by
// `height` pixels, as Cairo would after translating by the origin's negative.
// Appends each row's runs in order, in device coordinates.
void ScanConvertFill(const std::vector<Figure>& figures, int fillMode, BYTE code, int originX,
                     int originY, int width, int height, std::vector<Span>& spans);

// True when every edge of the closed figures, in the 24.8 fixed point of
// that translation, is horizontal or vertical. Cairo fills such outlines as
// boxes, which ScanConvertFill does not imitate.
bool FiguresRectilinear(const std::vector<Figure>& figures, int originX, int originY);

// Which device pixels a primitive covers, as horizontal spans tagged with
// what paints them. Cairo (antialiasing off) turns filled and wide stroked
// outlines into spans; cosmetic lines come from Lines.cpp.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdi/Region.h"

#include <vector>

struct Span {
    int y;
    int left;
    int right; // exclusive
    BYTE code;
};

// What paints a span. Where a primitive's spans overlap the lower code wins,
// so a shape's outline is never painted twice and its fill stops at the pen.
inline constexpr BYTE kCodePen = 1;
inline constexpr BYTE kCodeGap = 2; // gaps of a styled pen in OPAQUE mode
inline constexpr BYTE kCodeBrush = 3;
inline constexpr int kCodeCount = 4;

struct FigurePoint {
    double x;
    double y;
};
struct Figure {
    std::vector<FigurePoint> points;
    bool closed = true;
};

// Sorts by row and column, resolves overlaps and joins touching spans of
// one code.
void NormalizeSpans(std::vector<Span>& spans);

// Pixels whose centres lie inside the figures, the figures' coordinates
// naming pixel corners: a polygon from (0, 0) to (10, 10) covers pixels
// 0-9, as the fill convention wants. Only pixels inside `limit` are produced.
void FillCoverage(const std::vector<Figure>& figures, int fillMode, BYTE code, const RECT& limit,
                  std::vector<Span>& spans);

// Pixels under a stroke of `width` whose coordinates name pixel centres.
// `endCap` and `join` take the PS_ENDCAP_ and PS_JOIN_ bits. With the fast
// paths on, a stroke Cairo was handed before is taken from the thread's
// StrokeMemo.
void StrokeCoverage(const std::vector<Figure>& figures, double width, UINT endCap, UINT join,
                    BYTE code, const RECT& limit, std::vector<Span>& spans);

// The pixels that StrokeCoverage gives for each figure on its own, all
// together: the figures are stroked into one mask one by one, or, for
// round-capped segments, in groups of segments lying apart, short ones with
// whole-pixel ends taking the pixels kept for their step (SegmentPatterns.h);
// never as one stroke (whose overlaps Cairo may fill differently).
void StrokeEachCoverage(const std::vector<Figure>& figures, double width, UINT endCap, UINT join,
                        BYTE code, const RECT& limit, std::vector<Span>& spans);

Region RegionFromSpans(std::vector<Span> spans);

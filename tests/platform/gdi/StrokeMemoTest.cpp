// Wide strokes taken from the kept ones against the same strokes made by
// Cairo every time (the general road): every outline, drawn again where it
// was, moved by whole pixels, by fractions of a pixel, cut by the limit or
// beside other pens and outlines, must cover the same pixels run for run.
#include "platform/gdi/StrokeMemo.h"
#include "platform/gdi/Coverage.h"
#include "platform/gdi/DcInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::string Describe(const std::vector<Span>& spans) {
    std::string text;
    for (const Span& span : spans)
        text += std::to_string(span.y) + ":" + std::to_string(span.left) + "-" +
                std::to_string(span.right) + "/" + std::to_string(span.code) + " ";
    return text;
}

// An ellipse's outline as the shapes flatten it: many points off the pixel
// grid.
Figure EllipseOutline(double cx, double cy, double rx, double ry, int points) {
    Figure figure;
    for (int k = 0; k < points; ++k) {
        const double angle = 6.283185307179586 * k / points;
        figure.points.push_back(FigurePoint{cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
    }
    return figure;
}

Figure Polyline(std::vector<FigurePoint> points, bool closed) {
    Figure figure;
    figure.points = std::move(points);
    figure.closed = closed;
    return figure;
}

std::vector<Figure> Moved(std::vector<Figure> figures, double dx, double dy) {
    for (Figure& figure : figures)
        for (FigurePoint& point : figure.points)
            point = FigurePoint{point.x + dx, point.y + dy};
    return figures;
}

struct Pen {
    double width;
    UINT endCap;
    UINT join;
};

const std::vector<Pen> kPens = {
    {2, PS_ENDCAP_ROUND, PS_JOIN_ROUND},
    {4, PS_ENDCAP_ROUND, PS_JOIN_ROUND},
    {3, PS_ENDCAP_FLAT, PS_JOIN_MITER},
    {5, PS_ENDCAP_SQUARE, PS_JOIN_BEVEL},
};

struct Outline {
    const char* name;
    std::vector<Figure> figures;
};

const std::vector<Outline>& Outlines() {
    static const std::vector<Outline> outlines = {
        {"Ellipse", {EllipseOutline(60, 40, 47.5, 29.6, 124)}},
        {"SmallEllipse", {EllipseOutline(20.25, 15.5, 9, 6.5, 24)}},
        {"Rectangle", {Polyline({{10, 10}, {104, 10}, {104, 69}, {10, 69}}, true)}},
        {"OffGridRectangle",
         {Polyline({{10.3, 10.3}, {104.3, 10.3}, {104.3, 69.3}, {10.3, 69.3}}, true)}},
        {"OpenZigzag", {Polyline({{5, 50}, {25.5, 10}, {45, 50.25}, {65, 9.75}, {85, 50}}, false)}},
        {"TwoFigures",
         {Polyline({{0, 0}, {30, 5}, {12, 40}}, true), EllipseOutline(70, 30, 20, 12, 40),
          Figure{}}},
        {"OnePoint", {Polyline({{33, 21}}, true)}},
    };
    return outlines;
}

// Where outlines are put: as drawn, moved by whole pixels either way, by
// fractions (another stroke, in the same box where the outline's extremes
// are off the grid), and across each edge of the limit.
const std::vector<FigurePoint> kPlaces = {
    {0, 0},       {0, 0},   {7, 3},    {-2, 11},  {300, 200}, {0.25, 0}, {0, 0.25},
    {0.25, 0.25}, {5, 0.5}, {-45, 20}, {20, -38}, {380, 0},   {0, 270},
};

const RECT kLimit{-40, -30, 400, 300};

std::vector<Span> Stroke(const std::vector<Figure>& figures, const Pen& pen, BYTE code, bool fast,
                         const RECT& limit = kLimit) {
    SetFastPathsEnabled(fast);
    std::vector<Span> spans;
    // A span already there stays first, as the pen's spans join a shape's.
    spans.push_back(Span{-1000, 0, 1, kCodeBrush});
    StrokeCoverage(figures, pen.width, pen.endCap, pen.join, code, limit, spans);
    SetFastPathsEnabled(true);
    return spans;
}

TEST(KeptStrokes, CoverThePixelsOfTheirOwnStrokeWhereverTheyAreDrawnAgain) {
    ThreadStrokeMemo().Forget();
    // Every pen over every outline and place, twice, so that each stroke is
    // found among many kept ones, of other pens and outlines.
    for (int round = 0; round < 2; ++round)
        for (const Pen& pen : kPens)
            for (const Outline& outline : Outlines())
                for (const FigurePoint& place : kPlaces) {
                    const std::vector<Figure> figures = Moved(outline.figures, place.x, place.y);
                    const BYTE code = round == 0 ? kCodePen : kCodeGap;
                    const std::vector<Span> general = Stroke(figures, pen, code, false);
                    const std::vector<Span> kept = Stroke(figures, pen, code, true);
                    ASSERT_EQ(Describe(kept), Describe(general))
                        << outline.name << " width " << pen.width << " cap " << pen.endCap
                        << " join " << pen.join << " at " << place.x << "," << place.y << " round "
                        << round;
                }
}

TEST(KeptStrokes, TallAndWideOutlinesAndMoreStrokesThanAreKept) {
    ThreadStrokeMemo().Forget();
    const Pen pen{3, PS_ENDCAP_ROUND, PS_JOIN_ROUND};
    const RECT kWideLimit{0, 0, 6000, 1400};
    std::vector<std::vector<Figure>> cases;
    // Wide enough that the mask is made in strips (the general road only).
    cases.push_back({EllipseOutline(2500, 600, 2450, 560, 400)});
    // Past the number of strokes kept at once: the first ones are dropped
    // and made anew.
    for (int k = 0; k < 1100; ++k)
        cases.push_back({Polyline({{10, 10}, {10.0 + k % 37, 12.0 + k / 37}}, false)});
    for (int round = 0; round < 2; ++round)
        for (size_t k = 0; k < cases.size(); ++k) {
            const std::vector<Span> general = Stroke(cases[k], pen, kCodePen, false, kWideLimit);
            const std::vector<Span> kept = Stroke(cases[k], pen, kCodePen, true, kWideLimit);
            ASSERT_EQ(Describe(kept), Describe(general)) << "case " << k << " round " << round;
        }
}

} // namespace

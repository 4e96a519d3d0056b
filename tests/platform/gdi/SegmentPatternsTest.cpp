// Short segments whose pixels are kept by their step against the general
// road: each must cover, wherever it lies and whatever pens came before,
// the pixels its own stroke covers, and many of them together the pixels
// of their strokes one by one, across the strips of a large mask.
#include "platform/gdi/SegmentPatterns.h"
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
                std::to_string(span.right) + " ";
    return text;
}

Figure Segment(int x, int y, int dx, int dy) {
    Figure figure;
    figure.closed = false;
    figure.points = {FigurePoint{double(x), double(y)},
                     FigurePoint{double(x + dx), double(y + dy)}};
    return figure;
}

struct Pen {
    int width;
    UINT endCap;
    UINT join;
};

// Round caps are the ones kept; the widest kept pen and one past it, and
// joins that only change the margins taken.
const std::vector<Pen> kPens = {
    {2, PS_ENDCAP_ROUND, PS_JOIN_ROUND},
    {3, PS_ENDCAP_ROUND, PS_JOIN_ROUND},
    {4, PS_ENDCAP_ROUND, PS_JOIN_MITER},
    {5, PS_ENDCAP_ROUND, PS_JOIN_BEVEL},
    {7, PS_ENDCAP_ROUND, PS_JOIN_ROUND},
    {SegmentPatterns::kWidest, PS_ENDCAP_ROUND, PS_JOIN_ROUND},
    {SegmentPatterns::kWidest + 1, PS_ENDCAP_ROUND, PS_JOIN_ROUND},
    {3, PS_ENDCAP_FLAT, PS_JOIN_ROUND},
};

// Every short step, the longest kept ones and a few just past them.
std::vector<POINT> Steps() {
    std::vector<POINT> steps;
    for (int dy = -9; dy <= 9; ++dy)
        for (int dx = -9; dx <= 9; ++dx)
            steps.push_back(POINT{dx, dy});
    const int reach = SegmentPatterns::kReach;
    for (POINT step :
         {POINT{reach, reach}, POINT{-reach, reach}, POINT{reach, -reach}, POINT{reach, 0},
          POINT{0, -reach}, POINT{-reach + 1, 17}, POINT{40, -reach}, POINT{1, reach},
          POINT{reach + 1, 3}, POINT{-2, -reach - 1}, POINT{23, 31}, POINT{-37, 12}})
        steps.push_back(step);
    return steps;
}

const RECT kLimit{0, 0, 700, 600};

void ExpectEachStepAsAlone(const Pen& pen, const std::vector<POINT>& steps) {
    // Places whose coordinates are odd and even, far from and near the
    // limit's edges (a segment cut by the limit takes the general road).
    for (POINT place : {POINT{200, 150}, POINT{333, 271}, POINT{pen.width, 590}}) {
        for (POINT step : steps) {
            const std::vector<Figure> figures{Segment(place.x, place.y, step.x, step.y)};
            std::vector<Span> alone;
            StrokeCoverage(figures, pen.width, pen.endCap, pen.join, kCodePen, kLimit, alone);
            NormalizeSpans(alone);
            std::vector<Span> kept;
            StrokeEachCoverage(figures, pen.width, pen.endCap, pen.join, kCodePen, kLimit, kept);
            NormalizeSpans(kept);
            ASSERT_EQ(Describe(kept), Describe(alone))
                << "width " << pen.width << " cap " << pen.endCap << " join " << pen.join
                << " from " << place.x << "," << place.y << " by " << step.x << "," << step.y;
        }
    }
}

TEST(KeptSegments, CoverThePixelsOfTheirOwnStrokeWhereverTheyLie) {
    SetFastPathsEnabled(true);
    const std::vector<POINT> steps = Steps();
    for (const Pen& pen : kPens)
        ExpectEachStepAsAlone(pen, steps);
    // Again in the other order, the pens' patterns made earlier being taken
    // up again after more pens than are kept at once.
    for (auto pen = kPens.rbegin(); pen != kPens.rend(); ++pen)
        ExpectEachStepAsAlone(*pen, steps);
}

// Turned copies of a many-cornered star around (cx, cy): short segments
// crossing one another everywhere, with long spokes among them.
std::vector<Figure> StarCopies(double cx, double cy, double outer, double inner, int corners,
                               int copies) {
    std::vector<Figure> figures;
    for (int copy = 0; copy < copies; ++copy) {
        POINT previous{};
        for (int k = 0; k <= corners; ++k) {
            const double angle = 6.283185307179586 * k / corners + 0.07 * copy;
            const double radius = k % 2 ? inner : outer;
            const POINT point{LONG(std::lround(cx + radius * std::cos(angle))),
                              LONG(std::lround(cy + radius * std::sin(angle)))};
            if (k > 0)
                figures.push_back(
                    Segment(previous.x, previous.y, point.x - previous.x, point.y - previous.y));
            previous = point;
        }
        const double spoke = 0.07 * copy;
        figures.push_back(Segment(LONG(cx), LONG(cy), LONG(std::lround(outer * std::cos(spoke))),
                                  LONG(std::lround(outer * std::sin(spoke)))));
    }
    return figures;
}

std::vector<Figure> Both(std::vector<Figure> first, const std::vector<Figure>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct ManyCase {
    const char* name;
    int width;
    RECT limit;
    std::vector<Figure> figures;
};

TEST(KeptSegments, TogetherCoverThePixelsOfTheirStrokesOneByOne) {
    // Stars far apart make a wide mask, rasterised in strips some hundred
    // rows high (the strips' bytes are bounded): the big stars cross from
    // one strip to the next.
    const std::vector<ManyCase> cases = {
        {"SmallStars", 3, RECT{0, 0, 400, 300}, StarCopies(200, 150, 120, 90, 300, 12)},
        {"StarsPastTheLimit", 5, RECT{0, 0, 400, 300}, StarCopies(380, 20, 100, 70, 200, 8)},
        {"StarsAcrossStrips", 4, RECT{0, 0, 4400, 1400},
         Both(StarCopies(100, 100, 60, 40, 40, 3), StarCopies(4000, 960, 300, 250, 400, 10))},
        {"StarsAcrossStripsPastTheLimit", 9, RECT{-50, -20, 8000, 1500},
         Both(StarCopies(100, 700, 600, 560, 400, 6), StarCopies(7000, 700, 500, 420, 300, 6))},
    };
    for (const ManyCase& test : cases) {
        SetFastPathsEnabled(false);
        std::vector<Span> general;
        StrokeEachCoverage(test.figures, test.width, PS_ENDCAP_ROUND, PS_JOIN_ROUND, kCodePen,
                           test.limit, general);
        SetFastPathsEnabled(true);
        NormalizeSpans(general);
        std::vector<Span> kept;
        StrokeEachCoverage(test.figures, test.width, PS_ENDCAP_ROUND, PS_JOIN_ROUND, kCodePen,
                           test.limit, kept);
        NormalizeSpans(kept);
        ASSERT_FALSE(general.empty()) << test.name;
        EXPECT_EQ(Describe(kept), Describe(general)) << test.name;
    }
}

} // namespace

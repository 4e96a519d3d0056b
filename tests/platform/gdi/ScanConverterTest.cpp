// Fills made by our own scan converter against the same fills rasterised
// through a Cairo mask (the general road): every outline must cover the
// same pixels, run for run.
#include "platform/gdi/ScanConverter.h"
#include "platform/gdi/DcInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

const RECT kLimit{-40, -30, 400, 300};

std::vector<Span> Fill(const std::vector<Figure>& figures, int fillMode, bool fast) {
    SetFastPathsEnabled(fast);
    std::vector<Span> spans;
    FillCoverage(figures, fillMode, kCodeBrush, kLimit, spans);
    SetFastPathsEnabled(true);
    return spans;
}

std::string Describe(const std::vector<Span>& spans) {
    std::string text;
    for (const Span& span : spans)
        text += std::to_string(span.y) + ":" + std::to_string(span.left) + "-" +
                std::to_string(span.right) + " ";
    return text;
}

void ExpectSameFill(const std::vector<Figure>& figures, const std::string& name) {
    for (int fillMode : {ALTERNATE, WINDING}) {
        std::vector<Span> general = Fill(figures, fillMode, false);
        std::vector<Span> fast = Fill(figures, fillMode, true);
        ASSERT_EQ(Describe(fast), Describe(general)) << name << " fill mode " << fillMode;
    }
}

Figure Ellipse(double centreX, double centreY, double radiusX, double radiusY, int segments,
               bool clockwise = true) {
    Figure figure;
    for (int k = 0; k < segments; ++k) {
        double angle = 2 * M_PI * k / segments * (clockwise ? 1 : -1);
        figure.points.push_back(
            FigurePoint{centreX + radiusX * std::cos(angle), centreY + radiusY * std::sin(angle)});
    }
    return figure;
}

// Turned copies of a zigzag outline of many short teeth: many edges start
// on each row, all across a list of edges that cross one another.
std::vector<Figure> TurnedZigzags(int copies, int corners) {
    std::vector<Figure> figures;
    for (int copy = 0; copy < copies; ++copy) {
        Figure figure;
        const double turn = 0.37 * copy;
        for (int k = 0; k < corners; ++k) {
            const double angle = 2 * M_PI * k / corners + turn;
            const double radius = k % 2 ? 40 : 62;
            figure.points.push_back(FigurePoint{100.5 + radius * std::cos(angle) + 3 * copy,
                                                80.25 + radius * std::sin(angle)});
        }
        figures.push_back(figure);
    }
    return figures;
}

// A star polygon whose every edge runs nearly across the circle: the edges
// cross one another between one row and the next, far past what moving
// each a few places sets right.
Figure LongEdgedStar(int corners, int stride) {
    Figure figure;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2 * M_PI * double(k * stride % corners) / corners;
        figure.points.push_back(
            FigurePoint{150.25 + 120 * std::cos(angle), 130.5 + 110 * std::sin(angle)});
    }
    return figure;
}

Figure Polygon(std::initializer_list<FigurePoint> points, bool closed = true) {
    Figure figure;
    figure.points = points;
    figure.closed = closed;
    return figure;
}

TEST(ScanConverter, CoversWhatTheMaskCoversForShapedOutlines) {
    // 127/256 below a row's top is where its sample lies: edges through it
    // and a step either side.
    const double sample = 127.0 / 256;
    struct Case {
        std::string name;
        std::vector<Figure> figures;
    };
    const std::vector<Case> cases = {
        {"circle", {Ellipse(100.3, 80.7, 60.2, 60.2, 96)}},
        {"wide ellipse", {Ellipse(150, 100, 140.5, 20.25, 160)}},
        {"tall ellipse", {Ellipse(20.5, 120.5, 3.5, 110, 64)}},
        {"tiny ellipse", {Ellipse(5.1, 5.9, 0.7, 1.3, 12)}},
        {"ring with a hole drawn backwards",
         {Ellipse(200, 150, 90, 70, 128), Ellipse(200, 150, 40, 30, 64, false)}},
        {"ring with a hole drawn the same way",
         {Ellipse(200, 150, 90, 70, 128), Ellipse(200, 150, 40, 30, 64)}},
        {"triangle on the samples",
         {Polygon({{10, 10 + sample}, {50.5, 30 + sample}, {10.5, 60 + sample}})}},
        {"triangle a step off the samples",
         {Polygon({{10, 10 + sample + 1.0 / 256},
                   {50.5 - 1.0 / 256, 30 + sample - 1.0 / 256},
                   {10.5 + 1.0 / 512, 60 + sample}})}},
        {"halves of a pixel", {Polygon({{3.5, 2.5}, {40.5, 7.5}, {20.5, 33.5}, {1.5, 20.5}})}},
        {"two wedges a pixel apart",
         {Polygon({{10, 10}, {30, 10}, {30, 40}}), Polygon({{31.2, 10}, {50, 10}, {31.2, 40}})}},
        {"two wedges two pixels apart",
         {Polygon({{10, 10}, {30, 10}, {30, 40}}), Polygon({{32.2, 10}, {50, 10}, {32.2, 40}})}},
        {"bow tie crossing itself", {Polygon({{10, 10}, {90, 60}, {90, 10}, {10, 60}})}},
        {"star overlapping itself", {Polygon({{50, 5}, {79, 95}, {2, 40}, {98, 40}, {21, 95}})}},
        {"diagonals and verticals", {Polygon({{10, 5}, {10, 50}, {60, 80}, {60, 20}})}},
        {"sliver thinner than a pixel", {Polygon({{0.2, 0.1}, {300.7, 3.3}, {300.9, 3.6}})}},
        {"negative coordinates", {Ellipse(-5.5, -3.25, 20, 15, 40)}},
        {"open figure closed by the fill", {Polygon({{5, 5}, {70, 12}, {30, 70}}, false)}},
        {"repeated and collinear points",
         {Polygon({{5, 5}, {5, 5}, {25, 15}, {45, 25}, {65, 35}, {20, 70}, {20, 70}})}},
        {"one point and a line", {Polygon({{5, 5}}), Polygon({{5, 5}, {60, 60}})}},
        {"turned copies of a many-toothed zigzag", TurnedZigzags(9, 400)},
        {"star of long edges crossing between rows", {LongEdgedStar(301, 150)}},
        {"star of long edges turned a little", {LongEdgedStar(199, 97)}},
        // The bottom edge starts 1/256 under its row's sample, so its
        // crossing there lies left of the outline; a horizontal spike
        // reaches further left still.
        {"crossing extrapolated past the outline",
         {Polygon({{60, 5}, {10.5, 20.5}, {120.5, 20.515625}})}},
        {"crossing extrapolated towards a horizontal spike",
         {Polygon({{60, 5}, {10.5, 20.5}, {2, 20.5}, {10.5, 20.5}, {120.5, 20.515625}})}},
    };
    for (const Case& test : cases)
        ExpectSameFill(test.figures, test.name);
}

// Upright rectangles with whole-pixel corners are filled without the mask;
// others that look like one (half pixels, a missing or repeated corner,
// more figures) go through the mask and still must agree.
TEST(ScanConverter, CoversWhatTheMaskCoversForUprightBoxes) {
    struct Case {
        std::string name;
        std::vector<Figure> figures;
    };
    const std::vector<Case> cases = {
        {"box", {Polygon({{10, 20}, {90, 20}, {90, 70}, {10, 70}})}},
        {"box drawn the other way", {Polygon({{10, 20}, {10, 70}, {90, 70}, {90, 20}})}},
        {"box from its bottom right corner", {Polygon({{90, 70}, {10, 70}, {10, 20}, {90, 20}})}},
        {"box with its first corner repeated",
         {Polygon({{10, 20}, {90, 20}, {90, 70}, {10, 70}, {10, 20}})}},
        {"open box", {Polygon({{10, 20}, {90, 20}, {90, 70}, {10, 70}}, false)}},
        {"one pixel", {Polygon({{7, 8}, {8, 8}, {8, 9}, {7, 9}})}},
        {"past every side of the limit",
         {Polygon({{-60, -50}, {420, -50}, {420, 320}, {-60, 320}})}},
        {"past the left and top", {Polygon({{-45, -31}, {5, -31}, {5, 4}, {-45, 4}})}},
        {"wholly outside", {Polygon({{500, 10}, {520, 10}, {520, 40}, {500, 40}})}},
        {"negative corners", {Polygon({{-20, -10}, {-3, -10}, {-3, -1}, {-20, -1}})}},
        {"no width", {Polygon({{10, 20}, {10, 20}, {10, 70}, {10, 70}})}},
        {"half pixels", {Polygon({{10.5, 20}, {90.5, 20}, {90.5, 70.5}, {10.5, 70.5}})}},
        {"corner folded back", {Polygon({{0, 0}, {0, 5}, {5, 5}, {0, 5}})}},
        {"three corners", {Polygon({{10, 20}, {90, 20}, {90, 70}})}},
        {"two boxes",
         {Polygon({{10, 20}, {90, 20}, {90, 70}, {10, 70}}),
          Polygon({{30, 30}, {40, 30}, {40, 40}, {30, 40}})}},
        {"step", {Polygon({{10, 10}, {50, 10}, {50, 30}, {30, 30}, {30, 50}, {10, 50}})}},
    };
    for (const Case& test : cases)
        ExpectSameFill(test.figures, test.name);
}

TEST(ScanConverter, CoversWhatTheMaskCoversForRandomOutlines) {
    std::mt19937 random(20261219);
    std::uniform_real_distribution<double> coordinate(-30.0, 380.0);
    std::uniform_int_distribution<int> corners(3, 14);
    std::uniform_int_distribution<int> figureCount(1, 3);
    std::uniform_int_distribution<int> grid(0, 3);
    for (int round = 0; round < 500; ++round) {
        std::vector<Figure> figures(size_t(figureCount(random)));
        for (Figure& figure : figures) {
            int count = corners(random);
            for (int k = 0; k < count; ++k) {
                double x = coordinate(random) * 0.7;
                double y = coordinate(random) * 0.7;
                // Some corners on whole, half and 1/256 steps, where rounding bites.
                switch (grid(random)) {
                case 0:
                    x = std::round(x);
                    y = std::round(y) + 0.5;
                    break;
                case 1:
                    x = std::round(x * 256) / 256;
                    y = std::round(y * 256) / 256 + 1.0 / 512;
                    break;
                default:
                    break;
                }
                figure.points.push_back(FigurePoint{x, y});
            }
            figure.closed = (round + count) % 3 != 0;
        }
        ExpectSameFill(figures, "random outline " + std::to_string(round));
    }
}

} // namespace

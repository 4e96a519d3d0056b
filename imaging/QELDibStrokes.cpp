// Lines drawn straight into the pixel memory: a solid Bresenham line, a
// one-pixel anti-aliased line after Gupta and Sproull (each pixel next to the
// ideal line weighted by its perpendicular distance from it), thick
// anti-aliased lines with round caps, and polylines and polygons of them.
//
// Every walk starts at the first step whose pixels can lie on the raster and
// ends after the last, so that the work follows the raster's size, not the
// length of a line or the width of a stroke.
#include "imaging/QELDib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// A pixel further than this from the ideal edge is not touched; inside it
// the weight is trunc(|d| * 170), 170 being 255 / 1.5.
constexpr double kCoverageReach = 1.5;
constexpr double kCoverageFactor = 170.0;
// How far the anti-aliased pixels lie from a line's own pixels.
constexpr int64_t kLineMargin = 2;
// How far, across a thick line, a shifted copy and its rim reach beyond the
// copy's ideal line.
constexpr double kCopyReach = 4.0;

int SaturateToInt(int64_t value) {
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

int64_t Sign(int64_t value) {
    return value < 0 ? -1 : 1;
}

// A Bresenham walk with the decision 2 minor - major that takes a minor step
// whenever the decision is at least 0, as it stands after n steps: the minor
// steps taken, floor((2 minor n + major) / (2 major)), and the decision.
struct WalkState {
    int64_t minorSteps;
    int64_t decision;
};

WalkState WalkAfter(int64_t steps, int64_t minor, int64_t major) {
    if (major <= 0)
        return {0, 2 * minor - major};
    using Wide = __int128;
    Wide twiceMajor = Wide(2) * major;
    Wide taken = (Wide(2) * minor * steps + major) / twiceMajor;
    Wide decision = Wide(2) * minor * (steps + 1) - major - twiceMajor * taken;
    return {int64_t(taken), int64_t(decision)};
}

// A line ordered to run forward along its major axis: a flat line
// (dx >= dy) with increasing x, a steep one with increasing y. u is the
// major coordinate, m the minor one, and `step` the minor direction.
struct OrderedLine {
    int64_t x0, y0, x1, y1;
    int64_t dx, dy;
    bool flat;
    int64_t step;

    int64_t Major() const { return flat ? dx : dy; }
    int64_t Minor() const { return flat ? dy : dx; }
    int64_t StartU() const { return flat ? x0 : y0; }
    int64_t StartM() const { return flat ? y0 : x0; }
};

OrderedLine Order(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    OrderedLine line;
    line.dx = std::abs(x1 - x0);
    line.dy = std::abs(y1 - y0);
    line.flat = line.dx >= line.dy;
    bool swapEnds = line.flat ? x0 > x1 : y0 > y1;
    if (swapEnds) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    line.x0 = x0;
    line.y0 = y0;
    line.x1 = x1;
    line.y1 = y1;
    line.step = line.flat ? Sign(y1 - y0) : Sign(x1 - x0);
    return line;
}

OrderedLine Shifted(const OrderedLine& line, int64_t shiftX, int64_t shiftY) {
    OrderedLine copy = line;
    copy.x0 += shiftX;
    copy.x1 += shiftX;
    copy.y0 += shiftY;
    copy.y1 += shiftY;
    return copy;
}

// Whether the line's pixels, widened by `margin`, can reach the raster.
bool MayTouch(const OrderedLine& line, int64_t margin, int width, int height) {
    int64_t left = std::min(line.x0, line.x1) - margin;
    int64_t right = std::max(line.x0, line.x1) + margin;
    int64_t bottom = std::min(line.y0, line.y1) - margin;
    int64_t top = std::max(line.y0, line.y1) + margin;
    return right >= 0 && left < width && top >= 0 && bottom < height;
}

// The steps [first, last] of a line whose major coordinate lies on the
// raster (`extent` columns for a flat line, rows for a steep one).
struct StepRange {
    int64_t first;
    int64_t last;
};

StepRange VisibleSteps(const OrderedLine& line, int width, int height, int64_t firstStep) {
    int64_t extent = line.flat ? width : height;
    return {std::max(firstStep, -line.StartU()),
            std::min(line.Major(), extent - 1 - line.StartU())};
}

// The Bresenham pixels of an ordered line from step `range.first` to
// `range.last`; `plot` gets (u, m).
template <typename Plot> void WalkBresenham(const OrderedLine& line, StepRange range, Plot plot) {
    if (range.first > range.last)
        return;
    const int64_t major = line.Major();
    const int64_t minor = line.Minor();
    WalkState state = WalkAfter(range.first, minor, major);
    int64_t u = line.StartU() + range.first;
    int64_t m = line.StartM() + line.step * state.minorSteps;
    int64_t decision = state.decision;
    plot(u, m);
    for (int64_t n = range.first + 1; n <= range.last; ++n) {
        ++u;
        if (decision >= 0) {
            m += line.step;
            decision += 2 * (minor - major);
        } else {
            decision += 2 * minor;
        }
        plot(u, m);
    }
}

// The Gupta-Sproull steps of an ordered line (every step after the start
// pixel) within `range`: `visit` gets (u, m, w), w being the signed distance
// term k * v after a minor step and k * (major + t) otherwise, with the
// decision t and its companion v = t - major from before the step.
template <typename Visit>
void WalkGuptaSproull(const OrderedLine& line, StepRange range, double k, Visit visit) {
    range.first = std::max<int64_t>(range.first, 1);
    if (range.first > range.last)
        return;
    const int64_t major = line.Major();
    const int64_t minor = line.Minor();
    WalkState state = WalkAfter(range.first - 1, minor, major);
    int64_t u = line.StartU() + range.first - 1;
    int64_t m = line.StartM() + line.step * state.minorSteps;
    int64_t t = state.decision;
    for (int64_t n = range.first; n <= range.last; ++n) {
        ++u;
        bool moves = t >= 0;
        if (moves)
            m += line.step;
        int64_t v = t - major;
        double w = moves ? k * double(v) : k * double(major + t);
        visit(u, m, w);
        t += moves ? 2 * (minor - major) : 2 * minor;
    }
}

void SolidLine(CQELDib& dib, const OrderedLine& line, int red, int green, int blue) {
    const int width = dib.GetWidth();
    const int height = dib.GetHeight();
    if (!MayTouch(line, 0, width, height))
        return;
    // A steep line plots after each step; its start pixel stays as it is.
    StepRange range = VisibleSteps(line, width, height, line.flat ? 0 : 1);
    WalkBresenham(line, range, [&](int64_t u, int64_t m) {
        int64_t x = line.flat ? u : m;
        int64_t y = line.flat ? m : u;
        if (x >= 0 && y >= 0 && x < width && y < height)
            dib.SetPixelColor(int(x), int(y), red, green, blue);
    });
}

double LengthOf(const OrderedLine& line) {
    return std::sqrt(double(line.dx) * double(line.dx) + double(line.dy) * double(line.dy));
}

} // namespace

void CQELDib::PlotCoverage(int x, int y, int red, int green, int blue, double distance) {
    double reach = std::fabs(distance);
    if (!(reach <= kCoverageReach))
        return;
    BYTE* pixel = PixelAt(x, y);
    if (!pixel)
        return;
    int weight = std::min(256, int(reach * kCoverageFactor));
    int colour[3] = {blue & 0xFF, green & 0xFF, red & 0xFF};
    for (int k = 0; k < 3; ++k)
        pixel[k] = BYTE((colour[k] * 256 + (pixel[k] - colour[k]) * weight) >> 8);
    pixel[3] = 0;
}

void CQELDib::PlotCoverageMask(int x, int y, double distance) {
    double reach = std::fabs(distance);
    if (!(reach <= kCoverageReach))
        return;
    BYTE* pixel = PixelAt(x, y);
    if (!pixel || pixel[3] == 0)
        return;
    pixel[0] = 255;
    pixel[1] = 255;
    pixel[2] = 255;
    pixel[3] = BYTE(std::min(255, int(reach * kCoverageFactor)));
}

void CQELDib::DrawLineSolid(int x0, int y0, int x1, int y1, int red, int green, int blue) {
    if (!m_bits)
        return;
    SolidLine(*this, Order(x0, y0, x1, y1), red, green, blue);
}

void CQELDib::DrawLineAAMask(int x0, int y0, int x1, int y1) {
    if (!m_bits)
        return;
    OrderedLine line = Order(x0, y0, x1, y1);
    if (!MayTouch(line, kLineMargin, m_width, m_height))
        return;
    auto plot = [&](int64_t u, int64_t m, double distance) {
        int64_t x = line.flat ? u : m;
        int64_t y = line.flat ? m : u;
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            PlotCoverageMask(int(x), int(y), distance);
    };
    // A line of no length has no direction to measure distances across.
    if (line.dx == 0 && line.dy == 0) {
        plot(line.x0, line.y0, 0.0);
        return;
    }
    const double k = 1.0 / (2.0 * LengthOf(line));
    const double across = 2.0 * double(line.Major()) * k;

    const int64_t u = line.StartU();
    const int64_t m = line.StartM();
    plot(u, m, 0.0);
    // A steep line's nearest neighbours start on the line itself.
    const double nearest = line.flat ? across : 0.0;
    const double second = line.flat ? across : 2.0 * double(line.dy) * k;
    plot(u, m + 1, nearest);
    plot(u, m + 2, second);
    plot(u, m - 1, nearest);
    plot(u, m - 2, second);

    StepRange range = VisibleSteps(line, m_width, m_height, 1);
    WalkGuptaSproull(line, range, k, [&](int64_t stepU, int64_t stepM, double w) {
        plot(stepU, stepM, 0.0);
        plot(stepU, stepM + 1, w);
        plot(stepU, stepM - 1, w);
        plot(stepU, stepM + 2 * line.step, across + w);
        plot(stepU, stepM - 2 * line.step, across - w);
    });
}

void CQELDib::DrawPolygonAAMask(const POINT* points, int count, int dx, int dy) {
    if (!m_bits || !points || count < 1)
        return;
    auto mappedX = [&](int i) { return SaturateToInt(int64_t(dx) + points[i].x); };
    auto mappedY = [&](int i) { return SaturateToInt(int64_t(m_height) - points[i].y - dy); };
    for (int i = 0; i + 1 < count; ++i)
        DrawLineAAMask(mappedX(i), mappedY(i), mappedX(i + 1), mappedY(i + 1));
    DrawLineAAMask(mappedX(count - 1), mappedY(count - 1), mappedX(0), mappedY(0));
}

void CQELDib::DrawLineThick(int x0, int y0, int x1, int y1, int width, int red, int green,
                            int blue) {
    if (!m_bits)
        return;
    const int64_t radius = int64_t(double(width) * 0.5);
    const OrderedLine line = Order(x0, y0, x1, y1);
    if (!MayTouch(line, std::max<int64_t>(radius, 0) + kLineMargin + 1, m_width, m_height))
        return;

    // 1. The centre line.
    SolidLine(*this, line, red, green, blue);

    // 2. The round cap around the first point given, clipped to the raster.
    if (radius >= 0) {
        int64_t rowFirst = std::max<int64_t>(-radius, -int64_t(y0));
        int64_t rowLast = std::min<int64_t>(radius, int64_t(m_height) - 1 - y0);
        int64_t columnFirst = std::max<int64_t>(-radius, -int64_t(x0));
        int64_t columnLast = std::min<int64_t>(radius, int64_t(m_width) - 1 - x0);
        for (int64_t i = rowFirst; i <= rowLast; ++i) {
            for (int64_t j = columnFirst; j <= columnLast; ++j) {
                double distance = std::sqrt(double(i * i + j * j));
                int x = int(x0 + j);
                int y = int(y0 + i);
                if (distance <= double(radius))
                    SetPixelColor(x, y, red, green, blue);
                else
                    PlotCoverage(x, y, red, green, blue, distance - double(radius));
            }
        }
    }

    if (line.dx == 0 && line.dy == 0)
        return;

    // 3. The body: copies of the centre line shifted outward along a
    // Bresenham walk of the perpendicular (px, py), on both sides, until the
    // offset reaches the radius. The perpendicular of a flat line is steep
    // and the other way round.
    const int64_t px = -(line.y1 - line.y0);
    const int64_t py = line.x1 - line.x0;
    const int64_t runX = std::abs(px);
    const int64_t runY = std::abs(py);
    const bool walkAlongY = runY >= runX;
    const int64_t walkMajor = walkAlongY ? runY : runX;
    const int64_t walkMinor = walkAlongY ? runX : runY;
    const double length = LengthOf(line);

    // Only copies whose distance across the line comes within reach of the
    // raster can touch it: on the outward side, between the raster's nearest
    // and farthest corner; on the other side, the same mirrored.
    auto across = [&](double x, double y) {
        return ((x - double(line.x0)) * double(px) + (y - double(line.y0)) * double(py)) / length;
    };
    double nearestCorner = std::numeric_limits<double>::max();
    double farthestCorner = std::numeric_limits<double>::lowest();
    for (double cornerX : {0.0, double(m_width - 1)}) {
        for (double cornerY : {0.0, double(m_height - 1)}) {
            nearestCorner = std::min(nearestCorner, across(cornerX, cornerY));
            farthestCorner = std::max(farthestCorner, across(cornerX, cornerY));
        }
    }
    struct Window {
        double low;
        double high;
    };
    Window candidates[2] = {{nearestCorner - kCopyReach, farthestCorner + kCopyReach},
                            {-farthestCorner - kCopyReach, -nearestCorner + kCopyReach}};
    if (candidates[1].low < candidates[0].low)
        std::swap(candidates[0], candidates[1]);
    Window windows[2];
    int windowCount = 0;
    for (Window window : candidates) {
        if (window.high < 0.0)
            continue;
        window.low = std::max(window.low, 0.0);
        if (windowCount > 0 && window.low <= windows[windowCount - 1].high)
            windows[windowCount - 1].high = std::max(windows[windowCount - 1].high, window.high);
        else
            windows[windowCount++] = window;
    }

    int64_t step = 0;
    int64_t offsetX = 0;
    int64_t offsetY = 0;
    int64_t decision = WalkAfter(0, walkMinor, walkMajor).decision;
    // Moves the walk on to `target` steps at once.
    auto jumpTo = [&](int64_t target) {
        WalkState state = WalkAfter(target, walkMinor, walkMajor);
        offsetX = (walkAlongY ? state.minorSteps : target) * Sign(px);
        offsetY = (walkAlongY ? target : state.minorSteps) * Sign(py);
        decision = state.decision;
        step = target;
    };
    auto reached = [&] { return offsetX * offsetX + offsetY * offsetY >= radius * radius; };
    auto drawCopy = [&](int64_t shiftX, int64_t shiftY) {
        SolidLine(*this, Shifted(line, shiftX, shiftY), red, green, blue);
    };
    bool rimTouches = false;
    int current = 0;
    while (current < windowCount) {
        // A step moves a copy at most sqrt 2 across, so the walk may resume
        // just before the first step that can reach the window.
        double lowStep = std::min(windows[current].low / std::sqrt(2.0), 1e15);
        int64_t resume = std::max<int64_t>(0, int64_t(lowStep) - 1);
        if (resume > step)
            jumpTo(resume);
        if (reached()) {
            // The body ended before this window; without a body the rim
            // follows the centre line.
            rimTouches = step == 0;
            break;
        }
        bool passed = false;
        while (!reached()) {
            int64_t previousX = offsetX;
            int64_t previousY = offsetY;
            int64_t& majorOffset = walkAlongY ? offsetY : offsetX;
            int64_t& minorOffset = walkAlongY ? offsetX : offsetY;
            majorOffset += walkAlongY ? Sign(py) : Sign(px);
            ++step;
            if (decision >= 0) {
                minorOffset += walkAlongY ? Sign(px) : Sign(py);
                decision += 2 * (walkMinor - walkMajor);
            } else {
                decision += 2 * walkMinor;
            }
            double distance = across(double(line.x0 + offsetX), double(line.y0 + offsetY));
            if (distance > windows[current].high) {
                ++current;
                if (current == windowCount || distance < windows[current].low) {
                    passed = true;
                    break;
                }
            }
            // A diagonal step also gets the copy at the previous offset along
            // the line's major axis, which closes the gap between the two.
            bool diagonal = offsetX != previousX && offsetY != previousY;
            int64_t fillX = line.flat ? previousX : offsetX;
            int64_t fillY = line.flat ? offsetY : previousY;
            for (int64_t side : {int64_t(1), int64_t(-1)}) {
                drawCopy(side * offsetX, side * offsetY);
                if (diagonal)
                    drawCopy(side * fillX, side * fillY);
            }
        }
        if (!passed) {
            rimTouches = true;
            break;
        }
    }
    if (!rimTouches)
        return;

    // 4. The rim: along each outermost copy, the two pixels just outside it
    // take the thin line's distances, the outer one A + w on the side toward
    // which the line climbs and A - w on the other.
    const double k = 1.0 / (2.0 * length);
    const double rimAcross = 2.0 * double(line.Major()) * k;
    for (int64_t side : {int64_t(1), int64_t(-1)}) {
        int64_t shiftX = side * offsetX;
        int64_t shiftY = side * offsetY;
        int64_t outward =
            line.flat ? Sign(shiftY == 0 ? side : shiftY) : Sign(shiftX == 0 ? side : shiftX);
        OrderedLine copy = Shifted(line, shiftX, shiftY);
        if (!MayTouch(copy, kLineMargin, m_width, m_height))
            continue;
        double outerSign = outward == line.step ? 1.0 : -1.0;
        StepRange range = VisibleSteps(copy, m_width, m_height, 1);
        WalkGuptaSproull(copy, range, k, [&](int64_t u, int64_t m, double w) {
            auto plot = [&](int64_t minor, double distance) {
                int64_t x = line.flat ? u : minor;
                int64_t y = line.flat ? minor : u;
                if (x >= 0 && y >= 0 && x < m_width && y < m_height)
                    PlotCoverage(int(x), int(y), red, green, blue, distance);
            };
            plot(m + outward, w);
            plot(m + 2 * outward, rimAcross + outerSign * w);
        });
    }
}

void CQELDib::DrawPolylineThick(const POINT* points, int count, int dx, int dy, int width,
                                COLORREF colour, BOOL closed) {
    if (!m_bits || !points || count < 2)
        return;
    int red = int(colour & 0xFF);
    int green = int((colour >> 8) & 0xFF);
    int blue = int((colour >> 16) & 0xFF);
    auto mappedX = [&](int i) { return SaturateToInt(int64_t(dx) + points[i].x); };
    auto mappedY = [&](int i) { return SaturateToInt(int64_t(m_height) - points[i].y - dy); };
    for (int i = 0; i + 1 < count; ++i)
        DrawLineThick(mappedX(i), mappedY(i), mappedX(i + 1), mappedY(i + 1), width, red, green,
                      blue);
    int last = count - 1;
    // Closing segment, or a segment of no length that caps the last point.
    int endX = closed ? mappedX(0) : mappedX(last);
    int endY = closed ? mappedY(0) : mappedY(last);
    DrawLineThick(mappedX(last), mappedY(last), endX, endY, width, red, green, blue);
}

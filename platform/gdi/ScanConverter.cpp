#include "platform/gdi/ScanConverter.h"

#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kFractionBits = 8;
constexpr int32_t kOne = 1 << kFractionBits;
// A row is sampled this far below its top: its centre less one step.
constexpr int32_t kSampleOffset = (kOne - 1) / 2;

// The nearest 24.8 value, ties to even, wrapping as Cairo's conversion
// does: adding 1.5 × 2^44 leaves the rounded value in the low word.
int32_t ToFixed(double value) {
    double shifted = value + 26388279066624.0;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return int32_t(uint32_t(bits));
}

// The pixel a fixed coordinate falls in, halves going down.
int RoundDown(int32_t value) {
    return (value + kSampleOffset) >> kFractionBits;
}

struct FixedPoint {
    int32_t x;
    int32_t y;
};

struct QuotientRemainder {
    int32_t quotient;
    int32_t remainder;
};

// (value × factor) / divisor rounded towards minus infinity, with a
// remainder of the divisor's sign; the divisor is positive here.
QuotientRemainder FlooredMulDiv(int64_t value, int64_t factor, int64_t divisor) {
    int64_t product = value * factor;
    QuotientRemainder result{int32_t(product / divisor), int32_t(product % divisor)};
    if (product < 0 && result.remainder != 0) {
        result.quotient -= 1;
        result.remainder += int32_t(divisor);
    }
    return result;
}

// One edge, oriented downwards, stepped a row at a time. `x` is the exact
// crossing at the row's sample floored to 1/256; `remainder` lies in
// [-dy, 0) and carries the fraction. A vertical edge has dy 1 and steps 0,
// so it never carries.
struct Edge {
    int32_t x;
    int32_t remainder;
    int32_t stepX;
    int32_t stepRemainder;
    int32_t dy;
    int32_t rowsLeft;
    int32_t top;
    int32_t direction;
};

// The columns Cairo composites: the box of the edges' ends that are not
// horizontal, rounded out. A row's sample may lie up to 1/256 outside its
// edge, and such an edge's extrapolated crossing is cut off here.
struct Columns {
    int32_t minX = INT32_MAX;
    int32_t maxX = INT32_MIN;
    void Add(int32_t x) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    int Left() const { return minX >> kFractionBits; }
    int Right() const { return int((int64_t(maxX) + kOne - 1) >> kFractionBits); }
};

void AddEdge(FixedPoint from, FixedPoint to, int height, std::vector<Edge>& edges,
             Columns& columns) {
    if (from.y == to.y)
        return;
    columns.Add(from.x);
    columns.Add(to.x);
    int32_t direction = 1;
    if (from.y > to.y) {
        std::swap(from, to);
        direction = -1;
    }
    int top = std::max(RoundDown(from.y), 0);
    int bottom = std::min(RoundDown(to.y), height);
    if (bottom <= top)
        return;
    Edge edge{};
    edge.rowsLeft = bottom - top;
    edge.top = top;
    edge.direction = direction;
    int64_t dx = int64_t(to.x) - from.x;
    int64_t dy = int64_t(to.y) - from.y;
    if (dx == 0) {
        edge.x = from.x;
        edge.remainder = -1;
        edge.dy = 1;
    } else {
        QuotientRemainder step = FlooredMulDiv(dx, kOne, dy);
        edge.stepX = step.quotient;
        edge.stepRemainder = step.remainder;
        edge.dy = int32_t(dy);
        QuotientRemainder start =
            FlooredMulDiv(int64_t(top) * kOne + kSampleOffset - from.y, dx, dy);
        edge.x = start.quotient + from.x;
        edge.remainder = start.remainder - edge.dy;
    }
    edges.push_back(edge);
}

// The figures' points in the translated fixed point, figure by figure.
template <class Visit>
void ForEachFixedEdge(const std::vector<Figure>& figures, int originX, int originY, Visit visit) {
    double shiftX = -double(originX);
    double shiftY = -double(originY);
    for (const Figure& figure : figures) {
        if (figure.points.empty())
            continue;
        auto fixed = [&](const FigurePoint& point) {
            return FixedPoint{ToFixed(ClampCoordinate(point.x) + shiftX),
                              ToFixed(ClampCoordinate(point.y) + shiftY)};
        };
        FixedPoint first = fixed(figure.points[0]);
        FixedPoint previous = first;
        for (size_t k = 1; k < figure.points.size(); ++k) {
            FixedPoint point = fixed(figure.points[k]);
            visit(previous, point);
            previous = point;
        }
        // A fill closes every figure.
        visit(previous, first);
    }
}

void AppendSpan(std::vector<Span>& spans, int y, int left, int right, BYTE code) {
    if (right <= left)
        return;
    if (!spans.empty() && spans.back().y == y && spans.back().right == left &&
        spans.back().code == code) {
        spans.back().right = right;
        return;
    }
    spans.push_back(Span{y, left, right, code});
}

} // namespace

bool FiguresRectilinear(const std::vector<Figure>& figures, int originX, int originY) {
    bool rectilinear = true;
    ForEachFixedEdge(figures, originX, originY, [&](FixedPoint from, FixedPoint to) {
        if (from.x != to.x && from.y != to.y)
            rectilinear = false;
    });
    return rectilinear;
}

void ScanConvertFill(const std::vector<Figure>& figures, int fillMode, BYTE code, int originX,
                     int originY, int width, int height, std::vector<Span>& spans) {
    thread_local std::vector<Edge> edges;
    thread_local std::vector<Edge*> active;
    thread_local std::vector<Edge*> entering;
    thread_local std::vector<Edge*> merged;
    edges.clear();
    active.clear();
    Columns columns;
    ForEachFixedEdge(figures, originX, originY, [&](FixedPoint from, FixedPoint to) {
        AddEdge(from, to, height, edges, columns);
    });
    if (edges.empty())
        return;
    int firstColumn = std::max(columns.Left(), 0);
    int endColumn = std::min(columns.Right(), width);
    std::stable_sort(edges.begin(), edges.end(),
                     [](const Edge& a, const Edge& b) { return a.top < b.top; });
    unsigned windingMask = fillMode == WINDING ? ~0u : 1u;
    size_t waiting = 0;
    int y = edges.front().top;
    while (y < height) {
        if (active.empty()) {
            if (waiting == edges.size())
                break;
            y = std::max(y, edges[waiting].top);
        }
        // Kept in order of x; ties fall either way without changing a pixel.
        // The edges already active were in order a row before and only
        // crossings move them; the edges starting on this row are sorted
        // apart and merged in, rather than walked in from the end one by one
        // (which costs the whole list for each of a many-point outline's).
        const auto before = [](const Edge* a, const Edge* b) { return a->x < b->x; };
        for (size_t k = 1; k < active.size(); ++k) {
            Edge* edge = active[k];
            size_t place = k;
            while (place > 0 && active[place - 1]->x > edge->x) {
                active[place] = active[place - 1];
                --place;
            }
            active[place] = edge;
        }
        if (waiting < edges.size() && edges[waiting].top == y) {
            entering.clear();
            while (waiting < edges.size() && edges[waiting].top == y)
                entering.push_back(&edges[waiting++]);
            std::sort(entering.begin(), entering.end(), before);
            merged.resize(active.size() + entering.size());
            std::merge(active.begin(), active.end(), entering.begin(), entering.end(),
                       merged.begin(), before);
            active.swap(merged);
        }
        // A run ends where the winding leaves the fill, unless the next
        // crossing is within one pixel: then the run goes on over the gap.
        int winding = 0;
        int runStart = INT_MIN;
        for (size_t k = 0; k < active.size(); ++k) {
            int end = RoundDown(active[k]->x);
            winding += active[k]->direction;
            if ((unsigned(winding) & windingMask) == 0) {
                int next = k + 1 < active.size() ? RoundDown(active[k + 1]->x) : INT_MAX;
                if (next > end + 1) {
                    AppendSpan(spans, originY + y, originX + std::max(runStart, firstColumn),
                               originX + std::min(end, endColumn), code);
                    runStart = INT_MIN;
                }
            } else if (runStart == INT_MIN) {
                runStart = end;
            }
        }
        size_t kept = 0;
        for (Edge* edge : active) {
            if (--edge->rowsLeft == 0)
                continue;
            edge->x += edge->stepX;
            edge->remainder += edge->stepRemainder;
            if (edge->remainder >= 0) {
                ++edge->x;
                edge->remainder -= edge->dy;
            }
            active[kept++] = edge;
        }
        active.resize(kept);
        ++y;
    }
}

#include "platform/gdi/SegmentPatterns.h"

#include "platform/gdi/Coverage.h"

#include <algorithm>

namespace {

constexpr int kSide = 2 * SegmentPatterns::kReach + 1;
constexpr uint32_t kNotMade = ~uint32_t(0);

// Pens whose patterns are kept at once; the one used longest ago goes.
constexpr size_t kTables = 4;

// Runs a pen's patterns may hold before they are dropped and made anew.
constexpr size_t kMostRuns = size_t(1) << 19;

// Where a pattern's segment starts when it is stroked: far enough from the
// edges that no margin StrokeCoverage takes (five widths for a miter) is
// cut, so the stroke is the one it gives anywhere else.
constexpr int kOrigin = SegmentPatterns::kReach + 5 * SegmentPatterns::kWidest + 8;

} // namespace

void SegmentPatterns::Use(int width, UINT endCap, UINT join) {
    auto same = [&](const Table& table) {
        return table.width == width && table.endCap == endCap && table.join == join;
    };
    auto found = std::find_if(m_tables.begin(), m_tables.end(), same);
    if (found == m_tables.end()) {
        if (m_tables.size() == kTables)
            m_tables.erase(m_tables.begin());
        Table table;
        table.width = width;
        table.endCap = endCap;
        table.join = join;
        m_tables.push_back(std::move(table));
    } else if (found + 1 != m_tables.end()) {
        std::rotate(found, found + 1, m_tables.end());
    }
    m_current = &m_tables.back();
    if (m_current->steps.empty() || m_current->runs.size() > kMostRuns) {
        m_current->steps.assign(size_t(kSide) * size_t(kSide), SegmentRunRange{kNotMade, 0});
        m_current->runs.clear();
    }
}

SegmentRunRange SegmentPatterns::Find(int dx, int dy) {
    Table& table = *m_current;
    SegmentRunRange& range = table.steps[size_t(dy + kReach) * size_t(kSide) + size_t(dx + kReach)];
    if (range.begin != kNotMade)
        return range;
    thread_local std::vector<Figure> one(1);
    one[0].closed = false;
    one[0].points.assign({FigurePoint{double(kOrigin), double(kOrigin)},
                          FigurePoint{double(kOrigin + dx), double(kOrigin + dy)}});
    thread_local std::vector<Span> spans;
    spans.clear();
    const RECT limit{0, 0, 2 * kOrigin + 1, 2 * kOrigin + 1};
    StrokeCoverage(one, table.width, table.endCap, table.join, kCodePen, limit, spans);
    range.begin = uint32_t(table.runs.size());
    range.count = uint32_t(spans.size());
    for (const Span& span : spans)
        table.runs.push_back(SegmentRun{int16_t(span.y - kOrigin), int16_t(span.left - kOrigin),
                                        int16_t(span.right - kOrigin)});
    return range;
}

const SegmentRun* SegmentPatterns::Runs() const {
    return m_current->runs.data();
}

SegmentPatterns& ThreadSegmentPatterns() {
    thread_local SegmentPatterns patterns;
    return patterns;
}

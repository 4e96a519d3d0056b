/*
 * Does set algebra on pixel regions and answers queries about them. The builders and Combine hand
 * strips from top to bottom to AppendBand, which drops empty ones and joins touching equal ones.
 * The lookups, the box and the equality test all depend on the sorted, merged bands this leaves.
 */
#include "platform/gdi/Region.h"

#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <climits>

namespace {

// Combine binds references to this for rows an operand does not cover; as a const lvalue it keeps
// the conditional there from copying a band's edges.
const std::vector<int> kNoEdges;

// Every mode gives false when both inputs are false, so a sweep that ends outside both operands
// closes its last run.
bool Keep(int mode, bool inA, bool inB) {
    switch (mode) {
    case RGN_AND:
        return inA && inB;
    case RGN_OR:
        return inA || inB;
    case RGN_XOR:
        return inA != inB;
    case RGN_DIFF:
        return inA && !inB;
    default:
        return inA;
    }
}

// Combines two sorted edge lists of one row.
std::vector<int> CombineEdges(const std::vector<int>& a, const std::vector<int>& b, int mode) {
    std::vector<int> result;
    size_t i = 0;
    size_t j = 0;
    bool inA = false;
    bool inB = false;
    bool inside = false;
    while (i < a.size() || j < b.size()) {
        int x = INT_MAX;
        if (i < a.size())
            x = a[i];
        if (j < b.size())
            x = std::min(x, b[j]);
        // All edges at x are taken from both lists before deciding, so touching runs join. With a
        // = {0, 10} and b = {10, 20}, RGN_OR stays inside at 10 and gives {0, 20}, while RGN_AND
        // gives nothing.
        while (i < a.size() && a[i] == x) {
            inA = !inA;
            ++i;
        }
        while (j < b.size() && b[j] == x) {
            inB = !inB;
            ++j;
        }
        bool now = Keep(mode, inA, inB);
        if (now != inside) {
            if (!result.empty() && result.back() == x)
                result.pop_back();
            else
                result.push_back(x);
            inside = now;
        }
    }
    return result;
}

} // namespace

Region Region::FromRect(const RECT& rect) {
    Region region;
    // Swapped corners are put in order; zero width or height leaves the region empty.
    int left = std::min(rect.left, rect.right);
    int right = std::max(rect.left, rect.right);
    int top = std::min(rect.top, rect.bottom);
    int bottom = std::max(rect.top, rect.bottom);
    if (left < right && top < bottom)
        region.m_bands.push_back(Band{top, bottom, {left, right}});
    return region;
}

Region Region::FromRows(int top, const std::vector<std::vector<int>>& rows) {
    Region region;
    for (size_t row = 0; row < rows.size(); ++row) {
        std::vector<int> edges = rows[row];
        region.AppendBand(top + int(row), top + int(row) + 1, std::move(edges));
    }
    return region;
}

// Callers must append from top to bottom, since only the last band is considered for merging. An
// empty row adds nothing and leaves a gap, so equal rows on either side of it stay separate bands.
void Region::AppendBand(int top, int bottom, std::vector<int>&& edges) {
    if (edges.empty() || top >= bottom)
        return;
    if (!m_bands.empty() && m_bands.back().bottom == top && m_bands.back().edges == edges) {
        m_bands.back().bottom = bottom;
        return;
    }
    m_bands.push_back(Band{top, bottom, std::move(edges)});
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY)
        return a;
    // Between neighbouring cuts neither operand changes. Bands 0..10 and 5..15 give cuts 0, 5, 10,
    // 15 and so three strips; under RGN_OR with equal edges AppendBand joins them back into 0..15.
    std::vector<int> cuts;
    cuts.reserve((a.m_bands.size() + b.m_bands.size()) * 2);
    for (const Band& band : a.m_bands) {
        cuts.push_back(band.top);
        cuts.push_back(band.bottom);
    }
    for (const Band& band : b.m_bands) {
        cuts.push_back(band.top);
        cuts.push_back(band.bottom);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    Region result;
    size_t i = 0;
    size_t j = 0;
    for (size_t cut = 0; cut + 1 < cuts.size(); ++cut) {
        int top = cuts[cut];
        int bottom = cuts[cut + 1];
        // Cuts ascend, so both indices only move forward.
        while (i < a.m_bands.size() && a.m_bands[i].bottom <= top)
            ++i;
        while (j < b.m_bands.size() && b.m_bands[j].bottom <= top)
            ++j;
        // The band found ends below this strip's top; if it also starts at or above it, it covers
        // the whole strip, because its own bottom is a cut.
        const std::vector<int>& edgesA =
            (i < a.m_bands.size() && a.m_bands[i].top <= top) ? a.m_bands[i].edges : kNoEdges;
        const std::vector<int>& edgesB =
            (j < b.m_bands.size() && b.m_bands[j].top <= top) ? b.m_bands[j].edges : kNoEdges;
        if (edgesA.empty() && edgesB.empty())
            continue;
        result.AppendBand(top, bottom, CombineEdges(edgesA, edgesB, mode));
    }
    return result;
}

RECT Region::Box() const {
    if (m_bands.empty())
        return RECT{0, 0, 0, 0};
    // Band order gives the top and bottom directly, but any band may reach furthest sideways.
    // Reading front and back needs non-empty edges, which AppendBand ensures.
    RECT box{INT_MAX, m_bands.front().top, INT_MIN, m_bands.back().bottom};
    for (const Band& band : m_bands) {
        box.left = std::min(box.left, band.edges.front());
        box.right = std::max(box.right, band.edges.back());
    }
    return box;
}

int Region::Complexity() const {
    if (m_bands.empty())
        return NULLREGION;
    if (m_bands.size() == 1 && m_bands.front().edges.size() == 2)
        return SIMPLEREGION;
    return COMPLEXREGION;
}

const Region::Band* Region::BandAt(int y) const {
    // Finds the first band whose exclusive bottom lies below y, then checks for a gap. With bands
    // 0..5 and 8..10, row 5 finds the second, whose top 8 is past it, so the result is null.
    auto found = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                                  [](int row, const Band& band) { return row < band.bottom; });
    if (found == m_bands.end() || found->top > y)
        return nullptr;
    // The pointer refers into m_bands and does not outlive a change to it.
    return &*found;
}

bool Region::Contains(int x, int y) const {
    const Band* band = BandAt(y);
    if (!band)
        return false;
    // An odd number of edges at or before x means inside. For {2, 5}, x = 2 counts one and is in,
    // x = 5 counts two and is out.
    auto after = std::upper_bound(band->edges.begin(), band->edges.end(), x);
    return (after - band->edges.begin()) % 2 == 1;
}

bool Region::Intersects(const RECT& rect) const {
    for (const Band& band : m_bands) {
        // Strict overlap is needed on both axes, so merely touching does not count.
        if (band.bottom <= rect.top || band.top >= rect.bottom)
            continue;
        for (size_t k = 0; k + 1 < band.edges.size(); k += 2) {
            if (band.edges[k] < rect.right && band.edges[k + 1] > rect.left)
                return true;
        }
    }
    return false;
}

void Region::Offset(int dx, int dy) {
    // A uniform shift keeps order, gaps and merges, so nothing is rebuilt.
    for (Band& band : m_bands) {
        band.top += dy;
        band.bottom += dy;
        for (int& edge : band.edges)
            edge += dx;
    }
}

// Comparing bands amounts to comparing pixels only because merging leaves one way to split a given
// set into bands.
bool Region::operator==(const Region& other) const {
    if (m_bands.size() != other.m_bands.size())
        return false;
    for (size_t k = 0; k < m_bands.size(); ++k) {
        const Band& a = m_bands[k];
        const Band& b = other.m_bands[k];
        if (a.top != b.top || a.bottom != b.bottom || a.edges != b.edges)
            return false;
    }
    return true;
}

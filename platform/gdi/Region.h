// A set of device pixels kept as y-x bands: horizontal bands of equal rows,
// each a sorted list of disjoint [left, right) runs. Regions, the clip and
// the clip path are all this one shape.
#pragma once

#include "platform/base/Geometry.h"

#include <vector>

class Region {
public:
    struct Band {
        int top;
        int bottom;
        std::vector<int> edges; // left0, right0, left1, right1 ... ascending
    };

    Region() = default;
    static Region FromRect(const RECT& rect);
    // Rows of runs starting at `top`, one edge list per row; equal
    // neighbouring rows are merged into one band.
    static Region FromRows(int top, const std::vector<std::vector<int>>& rows);
    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a minus b), RGN_COPY (a).
    static Region Combine(const Region& a, const Region& b, int mode);

    bool Empty() const { return m_bands.empty(); }
    RECT Box() const;
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Complexity() const;
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& rect) const;
    void Offset(int dx, int dy);
    const std::vector<Band>& Bands() const { return m_bands; }
    // The band holding row y, or null.
    const Band* BandAt(int y) const;
    bool operator==(const Region& other) const;

private:
    void AppendBand(int top, int bottom, std::vector<int>&& edges);
    std::vector<Band> m_bands;
};
